#include "line_sets/set_compositing.h"

#include <algorithm>
#include <cstring>

namespace inkhost {
namespace {

bool isPaper(const std::uint8_t* pixel) { return (pixel[0] & pixel[1] & pixel[2]) == 255; }

// Eight pixels of paper, whatever their alpha.
bool arePaper(const std::uint8_t* pixels) {
  std::uint64_t words[4];
  std::memcpy(words, pixels, sizeof words);
  constexpr std::uint64_t kColours = 0x00ffffff00ffffffull;
  return (words[0] & words[1] & words[2] & words[3] & kColours) == kColours;
}

// Calls `inked` with every pixel of the drawing that holds ink, in order.
template <class Inked>
void forEachInked(const std::vector<std::uint8_t>& drawing, Inked&& inked) {
  const std::size_t pixels = drawing.size() / 4;
  const std::uint8_t* data = drawing.data();
  std::size_t i = 0;
  // Most of a drawing is paper, eight pixels at a time.
  for (; i + 8 <= pixels; i += 8) {
    if (arePaper(data + i * 4)) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (!isPaper(data + j * 4)) inked(static_cast<std::uint32_t>(j));
    }
  }
  for (; i < pixels; ++i) {
    if (!isPaper(data + i * 4)) inked(static_cast<std::uint32_t>(i));
  }
}

}  // namespace

std::uint8_t tinted(std::uint8_t drawn, std::uint8_t colour) {
  return static_cast<std::uint8_t>(255 - ((255 - drawn) * (255 - colour) + 127) / 255);
}

std::vector<bool> runsNeeded(const LineSetPlan& plan, const FrameSurfaces& surfaces) {
  std::vector<bool> needed(plan.runSettings().size(), false);
  for (std::size_t group = 0; group < plan.groups().size(); ++group) {
    const InkGroupLook& look = plan.groups()[group];
    if (look.visible && surfaces.shows(static_cast<InkGroup>(group))) needed[look.run] = true;
  }
  if (std::none_of(needed.begin(), needed.end(), [](bool run) { return run; })) {
    needed.front() = true;
  }
  return needed;
}

template <class Inked>
void SetCompositor::forEachDrawn(const std::vector<std::uint8_t>& drawing, bool keepOwners,
                                 Inked&& inked) {
  std::vector<Owner> found;
  std::size_t known = 0;
  forEachInked(drawing, [&](std::uint32_t i) {
    while (known < owners_.size() && owners_[known].index < i) ++known;
    if (known < owners_.size() && owners_[known].index == i) {
      inked(owners_[known]);
      return;
    }
    const Owner owner{i, ownership_.ownerOf(i)};
    if (keepOwners) found.push_back(owner);
    inked(owner);
  });
  if (found.empty()) return;
  std::vector<Owner> all(owners_.size() + found.size());
  std::merge(owners_.begin(), owners_.end(), found.begin(), found.end(), all.begin(),
             [](const Owner& a, const Owner& b) { return a.index < b.index; });
  owners_ = std::move(all);
}

bool SetCompositor::inkOfRun(std::size_t run, const std::uint8_t* drawing, Owner owner,
                             KeptInk& kept) const {
  const InkGroupLook& look = plan_.groups()[owner.group];
  if (!look.visible || look.run != run) return false;
  const std::uint8_t* ink = drawing + std::size_t{owner.index} * 4;
  const std::uint8_t colour[3] = {look.colour.red, look.colour.green, look.colour.blue};
  for (int c = 0; c < 3; ++c) kept.rgb[c] = tinted(ink[c], colour[c]);
  kept.pixel = {owner.index, static_cast<std::uint8_t>(255 - std::min({ink[0], ink[1], ink[2]})),
                owner.group};
  return true;
}

void SetCompositor::takeRun(std::size_t run, const std::vector<std::uint8_t>& drawing) {
  runStarts_.push_back(kept_.size());
  forEachDrawn(drawing, true, [&](Owner owner) {
    KeptInk kept;
    if (inkOfRun(run, drawing.data(), owner, kept)) kept_.push_back(kept);
  });
}

LineSetPicture SetCompositor::finish(std::size_t run, std::vector<std::uint8_t> drawing) {
  // The last run's ink turns into its owners' colours, or into paper where another run's
  // group or none that is drawn owns it; then the ink of the runs before goes in.
  runStarts_.push_back(kept_.size());
  forEachDrawn(drawing, false, [&](Owner owner) {
    KeptInk kept;
    std::uint8_t* pixel = drawing.data() + std::size_t{owner.index} * 4;
    if (inkOfRun(run, drawing.data(), owner, kept)) {
      kept_.push_back(kept);
      std::copy(kept.rgb, kept.rgb + 3, pixel);
    } else {
      std::fill(pixel, pixel + 3, std::uint8_t{255});
    }
  });
  for (std::size_t k = 0; k < runStarts_.back(); ++k) {
    std::copy(kept_[k].rgb, kept_[k].rgb + 3,
              drawing.data() + std::size_t{kept_[k].pixel.index} * 4);
  }
  // Each run's ink is in order, and no pixel is two runs' ink.
  for (std::size_t r = 1; r < runStarts_.size(); ++r) {
    const std::size_t end = r + 1 < runStarts_.size() ? runStarts_[r + 1] : kept_.size();
    std::inplace_merge(
        kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(runStarts_[r]),
        kept_.begin() + static_cast<std::ptrdiff_t>(end),
        [](const KeptInk& a, const KeptInk& b) { return a.pixel.index < b.pixel.index; });
  }
  LineSetPicture picture;
  picture.rgba = std::move(drawing);
  picture.ink.reserve(kept_.size());
  for (const KeptInk& kept : kept_) picture.ink.push_back(kept.pixel);
  return picture;
}

}  // namespace inkhost
