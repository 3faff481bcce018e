// The pixels of a frame that the host looks at for what it learns of the frame as a whole: the
// surveys of --fit, and the facings of softened objects (normal_easing.h). A large frame tells
// no more than a sample of its pixels does, and surveying every pixel of a full-HD frame took
// longer than the effect's own frame: they look at the pixels of a square lattice, every
// `stride`-th pixel of every `stride`-th row, about kLatticeSide of them across the frame's
// shorter side whatever its size (every pixel of frames up to 2 * kLatticeSide - 1 pixels on
// their shorter side), and the surveys at the pixels around them wherever a test compares
// neighbours. The lattice starts half a stride from the top left corner.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/frame_source.h"

namespace inkhost {

inline constexpr std::int32_t kLatticeSide = 135;

struct SampleLattice {
  explicit SampleLattice(const FrameSamples& frame)
      : stride(std::max<std::int32_t>(1, std::min(frame.width, frame.height) / kLatticeSide)),
        first(stride / 2) {}

  // Calls visit(x, y) for the lattice's pixels, row by row.
  template <typename Visit>
  void forEachPixel(const FrameSamples& frame, Visit visit) const {
    forEachPixelInside(frame, 0, visit);
  }
  // The same, leaving out the pixels within `margin` pixels of the frame's edge.
  template <typename Visit>
  void forEachPixelInside(const FrameSamples& frame, std::int32_t margin, Visit visit) const {
    const std::int32_t start = std::max(margin, first);
    for (std::int32_t y = start; y + margin < frame.height; y += stride) {
      for (std::int32_t x = start; x + margin < frame.width; x += stride) visit(x, y);
    }
  }

  // The frame's pixels that one pixel of the lattice stands for.
  std::int64_t pixelsPerSample() const { return static_cast<std::int64_t>(stride) * stride; }

  std::int32_t stride;
  std::int32_t first;  // the first row and column
};

}  // namespace inkhost
