// One byte per sub-pixel of the supersampled line image: the coverage that the styles stamp,
// and the pencil's pressure.
#pragma once

#include <cstdint>

#include "frame/byte_image.h"
#include "host/host_memory.h"

namespace inkridge {

class SubpixelBuffer {
 public:
  // width x height bytes, all 0, row by row; BadAllocation when they cannot be had.
  SubpixelBuffer(std::int64_t width, std::int64_t height);

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }

  bool contains(std::int64_t bx, std::int64_t by) const {
    return bx >= 0 && bx < width_ && by >= 0 && by < height_;
  }
  // (bx, by) must lie inside.
  std::uint8_t& at(std::int64_t bx, std::int64_t by) { return bytes_[index(bx, by)]; }
  std::uint8_t at(std::int64_t bx, std::int64_t by) const { return bytes_[index(bx, by)]; }
  const std::uint8_t* row(std::int64_t by) const { return bytes_.data() + index(0, by); }
  // Sets the byte to 1 when (bx, by) lies inside; stamps that overlap the border are clipped.
  void mark(std::int64_t bx, std::int64_t by) {
    if (contains(bx, by)) at(bx, by) = 1;
  }

 private:
  std::size_t index(std::int64_t bx, std::int64_t by) const {
    return static_cast<std::size_t>(bx + by * width_);
  }

  std::int64_t width_;
  std::int64_t height_;
  HostArray<std::uint8_t> bytes_;
};

// The offsets from -r to r of a stamp at position p (along one axis) that can land on
// sub-pixels 0 to size - 1, with a margin for the rounding of offset + p; all of them when p is
// no finite number. Stamps visit only these, so that a radius far beyond its range costs no
// more than the buffer's size, and mark the same sub-pixels as over the whole span.
struct OffsetSpan {
  std::int64_t first;
  std::int64_t last;
};
OffsetSpan offsetsOver(std::int64_t r, double p, std::int64_t size);

// Darkens each pixel of the image by the share of its s x s block of sub-pixels that the
// coverage marks, along a gamma curve. s is 1 to 4; the buffer is s times the image's size
// each way.
void resolveCoverage(const SubpixelBuffer& coverage, std::int32_t s, ByteImage& image,
                     double gamma);

}  // namespace inkridge
