// Finding the marks of one channel along a row of an edge map. Marks are sparse, so memchr
// passes over the unmarked bytes faster than a test of every pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/byte_image.h"

namespace inkridge {

inline constexpr std::uint8_t kEdgeMark = 255;

// Calls visit(x) for every interior pixel x (1 to width - 2) of row y whose byte of the
// channel is a mark, from left to right.
template <class Visit>
void forEachInteriorMark(const ByteImage& map, std::int32_t y, std::size_t channel, Visit visit) {
  if (map.width < 3) return;
  const std::uint8_t* interior = map.pixels + static_cast<std::size_t>(y) * map.stride + 3;
  const std::uint8_t* end = interior + 3 * static_cast<std::size_t>(map.width - 2);
  for (const std::uint8_t* at = interior; at < end; ++at) {
    at = static_cast<const std::uint8_t*>(
        std::memchr(at, kEdgeMark, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return;
    const auto offset = static_cast<std::size_t>(at - interior);
    // A mark of another channel, or a depth of 255, is passed over.
    if (offset % 3 == channel) visit(static_cast<std::int32_t>(offset / 3) + 1);
  }
}

}  // namespace inkridge
