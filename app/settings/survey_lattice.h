// The pixels of a frame that the surveys of --fit look at. A large frame tells the fit no
// more than a sample of its pixels does, and surveying every pixel of a 1920x1080 frame took
// twice as long as the effect's own frame: the surveys look at the pixels of a square lattice,
// every `stride`-th pixel of every `stride`-th row, about kLatticeRows rows of them whatever
// the height (every pixel of frames up to 2 * kLatticeRows - 1 rows high), and at the pixels
// around them wherever a test compares neighbours. The lattice starts half a stride from the
// top left corner.
#pragma once

#include <algorithm>
#include <cstdint>

namespace inkhost {

inline constexpr std::int32_t kLatticeRows = 135;

struct SurveyLattice {
  explicit SurveyLattice(std::int32_t height)
      : stride(std::max<std::int32_t>(1, height / kLatticeRows)), first(stride / 2) {}

  // The frame's pixels that one pixel of the lattice stands for.
  std::int64_t pixelsPerSample() const { return static_cast<std::int64_t>(stride) * stride; }

  std::int32_t stride;
  std::int32_t first;  // the first row and column
};

}  // namespace inkhost
