#include "edges/crease_suppression.h"

#include <algorithm>
#include <cstddef>

namespace inkridge {
namespace {

constexpr std::uint8_t kMark = 255;

// Whether a silhouette mark lies within the disc of radius r around (x, y). The disc is
// sampled with its offsets clamped to the map; an offset that leaves the map samples the same
// border pixel as the in-map offset clamping gives, which is no farther from the centre, so
// only in-map offsets need trying. That keeps a large radius from costing more than the map.
bool silhouetteWithin(const ByteImage& map, std::int32_t x, std::int32_t y, std::int32_t r) {
  const std::int64_t rSquared = static_cast<std::int64_t>(r) * r;
  const std::int32_t kFirst = std::max(-r, -x), kLast = std::min(r, map.width - 1 - x);
  const std::int32_t mFirst = std::max(-r, -y), mLast = std::min(r, map.height - 1 - y);
  for (std::int32_t k = kFirst; k <= kLast; ++k) {
    const std::int64_t kSquared = static_cast<std::int64_t>(k) * k;
    const std::uint8_t* column = map.pixels + 3 * static_cast<std::size_t>(x + k);
    for (std::int32_t m = mFirst; m <= mLast; ++m) {
      if (kSquared + static_cast<std::int64_t>(m) * m > rSquared) continue;
      if (column[static_cast<std::size_t>(y + m) * map.stride] == kMark) return true;
    }
  }
  return false;
}

}  // namespace

void suppressCreases(ByteImage& edgeMap, std::int32_t radius) {
  if (radius < 0) return;
  // Only channel 0 is read and only channel 1 written, so the order of the scan is free.
  for (std::int32_t y = 0; y < edgeMap.height; ++y) {
    std::uint8_t* row = edgeMap.pixels + static_cast<std::size_t>(y) * edgeMap.stride;
    for (std::int32_t x = 0; x < edgeMap.width; ++x) {
      std::uint8_t& crease = row[3 * static_cast<std::size_t>(x) + 1];
      if (crease == kMark && silhouetteWithin(edgeMap, x, y, radius)) crease = 0;
    }
  }
}

}  // namespace inkridge
