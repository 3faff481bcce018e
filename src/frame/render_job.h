// The per-render buffers: what the camera saw at every pixel, and the frame's picture.
#pragma once

#include <cstdint>

#include "abi/call_records.h"
#include "host/host_memory.h"

namespace inkridge {

class RenderJob final : public HostAllocated {
 public:
  static constexpr std::int64_t kMaximumSide = kMaximumPictureSide;

  // Whether a picture of this size can be rendered: no negative or oversized side, and each
  // array's byte count within 32 bits.
  static bool fitsPicture(std::int64_t width, std::int64_t height);

  // Takes the six arrays from the host, uninitialised; throws BadAllocation when one cannot
  // be had (the ones already taken are released), and before taking any when a size is
  // negative or an array's byte count would not fit in 32 bits.
  RenderJob(std::int32_t width, std::int32_t height);
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  void resetHitIds();

  std::uint8_t* row(std::int32_t y) { return colourRows.data() + pixelIndex(0, y) * 4; }

  std::size_t pixelIndex(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
  std::size_t pixelCount() const { return pixelIndex(0, height); }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && x < width && y >= 0 && y < height;
  }

  std::int32_t height;
  std::int32_t width;
  // Declared in the order the arrays are taken, so that they are released in reverse.
  HostArray<std::uint8_t> colourRows;  // 4 bytes per pixel, rows without gaps
  HostArray<float> distance;
  HostArray<std::int32_t> hitId;  // -1: no surface
  HostArray<float> normalX;
  HostArray<float> normalY;
  HostArray<float> normalZ;
};

}  // namespace inkridge
