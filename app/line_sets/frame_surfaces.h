// What the line sets keep of a frame's samples to tell whose ink each pixel is: every pixel's
// object, distance and group (by its object or its material), and the groups of each tile of
// pixels, taken band by band as the effect takes the samples, while each band is at hand, on the
// threads that read the frame; and, when the effect may run more than once on it, its colours as
// rendered, for a frame that a later run fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "line_sets/line_set_plan.h"
#include "render/frame_drawing.h"

namespace inkhost {

// The tiles' side, in pixels: a tile's row is one word of groups.
inline constexpr std::int32_t kTile = 8;

class FrameSurfaces : public SampleKeeper {
 public:
  // Keeps a reference to `plan`, which must outlive it.
  FrameSurfaces(const LineSetPlan& plan, std::int32_t width, std::int32_t height);

  void startFrame() override;
  void keep(std::int32_t firstRow, std::span<const PixelSample> samples,
            std::span<const std::uint8_t> rgba) override;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  const LineSetPlan& plan() const { return plan_; }

  struct Surface {
    std::int32_t object;
    float distance;
  };

  // Pixel i = y × width + x: its group (kNoInk on background), and where it is a surface, its
  // object and distance (elsewhere undefined), side by side as the test of a border reads them.
  const InkGroup* groups() const { return groups_.get(); }
  const Surface* surfaces() const { return surfaces_.get(); }

  // The colours as rendered, 4 bytes a pixel, where the plan has more than one run.
  const std::vector<std::uint8_t>& asRendered() const { return asRendered_; }

  // Whether any pixel is in `group`: ink can be only of such groups.
  bool shows(InkGroup group) const { return shown_[group].load(std::memory_order_relaxed); }

  // The tiles of kTile x kTile pixels, row by row: the one group of each tile's surfaces.
  std::int32_t tilesAcross() const { return tilesAcross_; }
  std::int32_t tilesDown() const { return tilesDown_; }
  InkGroup tileGroup(std::int32_t tx, std::int32_t ty) const {
    return tiles_[static_cast<std::size_t>(ty) * tilesAcross_ + tx].load(std::memory_order_relaxed);
  }

 private:
  const LineSetPlan& plan_;
  std::int32_t width_;
  std::int32_t height_;
  // Written once per pixel by keep, so not cleared first.
  std::unique_ptr<InkGroup[]> groups_;
  std::unique_ptr<Surface[]> surfaces_;
  std::vector<std::atomic<bool>> shown_;  // by group
  std::int32_t tilesAcross_;
  std::int32_t tilesDown_;
  // A tile's rows may come in two bands at once.
  std::vector<std::atomic<InkGroup>> tiles_;
  std::vector<std::uint8_t> asRendered_;
};

}  // namespace inkhost
