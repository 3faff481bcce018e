#include "line_sets/frame_surfaces.h"

#include <algorithm>

#include "line_sets/group_runs.h"

namespace inkhost {
namespace {

std::size_t pixelCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Another band may join the same tile at once.
void joinInto(std::atomic<InkGroup>& tile, InkGroup group) {
  InkGroup seen = tile.load(std::memory_order_relaxed);
  while (joined(seen, group) != seen &&
         !tile.compare_exchange_weak(seen, joined(seen, group), std::memory_order_relaxed)) {
  }
}

}  // namespace

FrameSurfaces::FrameSurfaces(const LineSetPlan& plan, std::int32_t width, std::int32_t height)
    : plan_(plan),
      width_(width),
      height_(height),
      groups_(std::make_unique_for_overwrite<InkGroup[]>(pixelCount(width, height))),
      surfaces_(std::make_unique_for_overwrite<Surface[]>(pixelCount(width, height))),
      shown_(plan.groups().size()),
      tilesAcross_((width + kTile - 1) / kTile),
      tilesDown_((height + kTile - 1) / kTile),
      tiles_(static_cast<std::size_t>(tilesAcross_) * static_cast<std::size_t>(tilesDown_)),
      asRendered_(plan.runSettings().size() > 1 ? pixelCount(width, height) * 4 : 0) {
  startFrame();
}

void FrameSurfaces::startFrame() {
  for (std::atomic<bool>& shown : shown_) shown.store(false, std::memory_order_relaxed);
  for (std::atomic<InkGroup>& tile : tiles_) tile.store(kNoInk, std::memory_order_relaxed);
}

void FrameSurfaces::keep(std::int32_t firstRow, std::span<const PixelSample> samples,
                         std::span<const std::uint8_t> rgba) {
  const std::size_t first = static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(width_);
  if (!asRendered_.empty()) std::copy(rgba.begin(), rgba.end(), asRendered_.begin() + first * 4);
  // Neighbouring pixels mostly show the same surface: its group is looked up once per run.
  std::int32_t lastObject = 0;
  std::int32_t lastMaterial = 0;
  InkGroup lastGroup = kNoInk;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PixelSample& sample = samples[i];
    if (!sample.hit) {
      groups_[first + i] = kNoInk;
      continue;
    }
    if (lastGroup == kNoInk || sample.objectId != lastObject || sample.materialId != lastMaterial) {
      lastObject = sample.objectId;
      lastMaterial = sample.materialId;
      lastGroup = plan_.groupOf(sample);
      shown_[lastGroup].store(true, std::memory_order_relaxed);
    }
    groups_[first + i] = lastGroup;
    surfaces_[first + i] = {sample.objectId, sample.distance};
  }
  const std::size_t rowCount = samples.size() / static_cast<std::size_t>(width_);
  for (std::size_t row = 0; row < rowCount; ++row) {
    const auto y = static_cast<std::int32_t>(static_cast<std::size_t>(firstRow) + row);
    const InkGroup* groups = groups_.get() + first + row * static_cast<std::size_t>(width_);
    for (std::int32_t x = 0; x < width_; x += kTile) {
      const InkGroup run = joinedRun(groups + x, std::min(kTile, width_ - x));
      if (run != kNoInk)
        joinInto(tiles_[static_cast<std::size_t>(y / kTile) * tilesAcross_ + x / kTile], run);
    }
  }
}

}  // namespace inkhost
