#include "edges/crease_suppression.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace inkridge {
namespace {

constexpr std::uint8_t kMark = 255;

// Whether a silhouette mark lies within the disc of radius r around (x, y). The disc is
// sampled with its offsets clamped to the map; an offset that leaves the map samples the same
// border pixel as the in-map offset clamping gives, which is no farther from the centre, so
// only in-map offsets need trying. That keeps a large radius from costing more than the map.
// The disc is read row by row, each row's run of columns in the order the bytes are stored.
bool silhouetteWithin(const ByteImage& map, std::int32_t x, std::int32_t y, std::int32_t r) {
  const std::int64_t rSquared = static_cast<std::int64_t>(r) * r;
  const std::int32_t kFirst = std::max(-r, -x), kLast = std::min(r, map.width - 1 - x);
  const std::int32_t mFirst = std::max(-r, -y), mLast = std::min(r, map.height - 1 - y);
  const std::int32_t reach = std::max(-kFirst, kLast);  // of the columns in the map
  // The disc's half width in row m, the largest k with k * k + m * m <= r * r, no more than
  // `reach`: it changes by little from row to row, so it is stepped rather than worked out.
  std::int32_t half = 0;
  for (std::int32_t m = mFirst; m <= mLast; ++m) {
    const std::int64_t room = rSquared - static_cast<std::int64_t>(m) * m;
    auto squared = [](std::int32_t k) { return static_cast<std::int64_t>(k) * k; };
    while (squared(half) > room) --half;
    while (half < reach && squared(half + 1) <= room) ++half;
    const std::uint8_t* row = map.pixels + static_cast<std::size_t>(y + m) * map.stride;
    const std::int32_t last = std::min(half, kLast);
    for (std::int32_t k = std::max(-half, kFirst); k <= last; ++k) {
      if (row[3 * static_cast<std::size_t>(x + k)] == kMark) return true;
    }
  }
  return false;
}

}  // namespace

void suppressCreases(ByteImage& edgeMap, std::int32_t radius) {
  if (radius < 0) return;
  // Only channel 0 is read and only channel 1 written, so the order of the scan is free.
  // Crease marks are sparse: memchr finds the bytes of 255, and those of other channels are
  // passed over.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(edgeMap.width);
  for (std::int32_t y = 0; y < edgeMap.height; ++y) {
    std::uint8_t* row = edgeMap.pixels + static_cast<std::size_t>(y) * edgeMap.stride;
    std::uint8_t* end = row + rowBytes;
    for (std::uint8_t* at = row; at < end; ++at) {
      at = static_cast<std::uint8_t*>(std::memchr(at, kMark, static_cast<std::size_t>(end - at)));
      if (at == nullptr) break;
      const auto offset = static_cast<std::size_t>(at - row);
      if (offset % 3 != 1) continue;
      const auto x = static_cast<std::int32_t>(offset / 3);
      if (silhouetteWithin(edgeMap, x, y, radius)) *at = 0;
    }
  }
}

}  // namespace inkridge
