#include "line_sets/ink_ownership.h"

#include <algorithm>
#include <tuple>

#include "line_sets/group_runs.h"
#include "settings_io/line_sets_file.h"

namespace inkhost {
namespace {

static_assert(kMostLineSets < kMixedGroups, "a set's group index is never kMixedGroups");

// How far the owner of ink over background is looked for: farther than any stroke reaches,
// and a whole number of tiles.
constexpr std::int32_t kFarthest = 64;
static_assert(kFarthest % kTile == 0);

struct Offset {
  std::int32_t dx;
  std::int32_t dy;
  std::int32_t squared;  // dx² + dy²
};

// Every offset within kFarthest, nearest first, and among equally near ones row by row: the
// order in which owners are looked for, so that a tie always goes the same way.
const std::vector<Offset>& offsetsByDistance() {
  static const std::vector<Offset> offsets = [] {
    std::vector<Offset> all;
    for (std::int32_t dy = -kFarthest; dy <= kFarthest; ++dy) {
      for (std::int32_t dx = -kFarthest; dx <= kFarthest; ++dx) {
        const std::int32_t squared = dx * dx + dy * dy;
        if (squared <= kFarthest * kFarthest) all.push_back({dx, dy, squared});
      }
    }
    std::sort(all.begin(), all.end(), [](const Offset& a, const Offset& b) {
      return std::tie(a.squared, a.dy, a.dx) < std::tie(b.squared, b.dy, b.dx);
    });
    return all;
  }();
  return offsets;
}

}  // namespace

InkOwnership::InkOwnership(const FrameSurfaces& surfaces, OwnershipReach reach)
    : surfaces_(surfaces),
      reach_({reach.depthThreshold, std::clamp(reach.radius, 1, kFarthest)}),
      around_(surfaces, reach_.radius, kFarthest),
      borderBits_(static_cast<std::size_t>(surfaces.tilesAcross()) * surfaces.tilesDown()),
      bordersKnown_(borderBits_.size()) {
  const std::vector<Offset>& offsets = offsetsByDistance();
  beyondReach_ = static_cast<std::size_t>(
      std::partition_point(offsets.begin(), offsets.end(),
                           [this](const Offset& offset) {
                             return offset.squared <= reach_.radius * reach_.radius;
                           }) -
      offsets.begin());
}

InkGroup InkOwnership::ownerOf(std::size_t index) const {
  const auto width = static_cast<std::size_t>(surfaces_.width());
  const auto x = static_cast<std::int32_t>(index % width);
  const auto y = static_cast<std::int32_t>(index / width);
  const InkGroup own = surfaces_.groups()[index];
  // Over background, where every surface within the farthest the rule looks is of one group,
  // so is the nearest border pixel, or else the nearest surface.
  if (own == kNoInk) {
    const InkGroup far = around_.withinFar(x, y);
    if (far == kNoInk) return surfaces_.plan().noSet();
    if (far != kMixedGroups && around_.surfaceWithinFar(x, y)) return far;
  }
  // Where every surface within the reach is of one group, so is whichever border pixel is
  // nearest: a surface pixel of that group is its own owner or near a border of it, and so
  // is background beside such a pixel, which is itself a border pixel.
  const InkGroup near = around_.withinRadius(x, y);
  if (near != kMixedGroups && near != kNoInk &&
      (own == near || (own == kNoInk && touchesSurface(x, y)))) {
    return near;
  }
  return ownerNearBorders(x, y);
}

bool InkOwnership::touchesSurface(std::int32_t x, std::int32_t y) const {
  const InkGroup* groups = surfaces_.groups();
  const std::int32_t width = surfaces_.width();
  const std::size_t i = static_cast<std::size_t>(y) * width + x;
  return (x > 0 && groups[i - 1] != kNoInk) || (x + 1 < width && groups[i + 1] != kNoInk) ||
         (y > 0 && groups[i - width] != kNoInk) ||
         (y + 1 < surfaces_.height() && groups[i + width] != kNoInk);
}

bool InkOwnership::isBorderPixel(std::int32_t x, std::int32_t y) const {
  const auto column = static_cast<std::uint32_t>(x), row = static_cast<std::uint32_t>(y);
  const std::size_t tile =
      static_cast<std::size_t>(row / kTile) * surfaces_.tilesAcross() + column / kTile;
  const std::uint64_t bit = std::uint64_t{1} << ((row % kTile) * kTile + column % kTile);
  // Neighbouring drawn pixels ask about the same pixels: each is tested once.
  if ((bordersKnown_[tile] & bit) == 0) {
    bordersKnown_[tile] |= bit;
    if (carriesALine(x, y)) borderBits_[tile] |= bit;
  }
  return (borderBits_[tile] & bit) != 0;
}

bool InkOwnership::carriesALine(std::int32_t x, std::int32_t y) const {
  const std::int32_t width = surfaces_.width();
  const std::size_t centre = static_cast<std::size_t>(y) * width + x;
  const InkGroup* groups = surfaces_.groups();
  if (groups[centre] == kNoInk) return false;
  const FrameSurfaces::Surface* surfaces = surfaces_.surfaces();
  const double d = surfaces[centre].distance;
  const std::int32_t object = surfaces[centre].object;
  const double threshold = reach_.depthThreshold;
  const std::int32_t left = x > 0 ? -1 : 0, right = x + 1 < width ? 1 : 0;
  for (std::int32_t dy = y > 0 ? -1 : 0; dy <= (y + 1 < surfaces_.height() ? 1 : 0); ++dy) {
    const std::size_t row = centre + static_cast<std::size_t>(dy * width);
    for (std::int32_t dx = left; dx <= right; ++dx) {
      const std::size_t other = row + static_cast<std::size_t>(dx);
      if (groups[other] == kNoInk) return true;
      const double e = surfaces[other].distance;
      if (d < e - threshold) return true;  // the near side of a depth jump
      if (surfaces[other].object > object && !(e < d - threshold)) return true;
    }
  }
  return false;
}

InkGroup InkOwnership::ownerNearBorders(std::int32_t x, std::int32_t y) const {
  const std::int32_t width = surfaces_.width();
  const std::int32_t r = reach_.radius;
  const bool inside = x >= r && y >= r && x + r < width && y + r < surfaces_.height();
  const Offset* offsets = offsetsByDistance().data();
  for (const Offset* offset = offsets; offset != offsets + beyondReach_; ++offset) {
    const std::int32_t qx = x + offset->dx;
    const std::int32_t qy = y + offset->dy;
    if (!inside && (qx < 0 || qy < 0 || qx >= width || qy >= surfaces_.height())) continue;
    if (isBorderPixel(qx, qy)) return surfaces_.groups()[static_cast<std::size_t>(qy) * width + qx];
  }
  const InkGroup own = surfaces_.groups()[static_cast<std::size_t>(y) * width + x];
  return own != kNoInk ? own : nearestSurface(x, y);
}

InkGroup InkOwnership::nearestSurface(std::int32_t x, std::int32_t y) const {
  const std::vector<Offset>& offsets = offsetsByDistance();
  // Background with a surface within the reach has a border pixel there, which the search
  // for borders has found: none lies within the reach.
  for (auto next = offsets.begin() + static_cast<std::ptrdiff_t>(beyondReach_);
       next != offsets.end(); ++next) {
    const Offset& offset = *next;
    const std::int32_t qx = x + offset.dx;
    const std::int32_t qy = y + offset.dy;
    if (qx < 0 || qy < 0 || qx >= surfaces_.width() || qy >= surfaces_.height()) continue;
    const InkGroup group =
        surfaces_.groups()[static_cast<std::size_t>(qy) * surfaces_.width() + qx];
    if (group != kNoInk) return group;
  }
  // Nothing the effect could have drawn lies near: the ink is nobody's set's.
  return surfaces_.plan().noSet();
}

}  // namespace inkhost
