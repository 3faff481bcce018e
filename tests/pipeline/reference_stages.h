// Straightforward forms of the stages whose production code works on a sparse set of pixels:
// each pass over the whole map, as the stage is defined. The sameness tests hold the
// production stages to these on real and random frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "edges/ring_order.h"
#include "edges/thinning_codes.h"
#include "frame/byte_image.h"

namespace inktest {

// The neighbourhood code of (x, y) in a plane of w columns where set(x, y) tells a set element.
template <class IsSet>
unsigned referenceCode(std::int32_t x, std::int32_t y, IsSet set) {
  unsigned code = 0;
  for (std::size_t k = 0; k < 8; ++k)
    code = (code << 1) | (set(x + inkridge::kRingColumn[k], y + inkridge::kRingRow[k]) ? 1u : 0u);
  return (code << 1) | (set(x, y) ? 1u : 0u);
}

// One parallel pass over every interior pixel: the next map holds the interior less the
// deleted marks, its outermost rows and columns 0. True when a mark was deleted.
inline bool referenceThinningPass(inkridge::ByteImage& map, std::int32_t channel) {
  const std::int32_t w = map.width, h = map.height;
  auto byte = [&](std::int32_t x, std::int32_t y, std::int32_t c) -> std::uint8_t& {
    return map.pixels[y * map.stride + 3 * x + c];
  };
  std::vector<std::uint8_t> candidate(static_cast<std::size_t>(w) * h, 0);
  auto isCandidate = [&](std::int32_t x, std::int32_t y) {
    return candidate[static_cast<std::size_t>(y) * w + x] != 0;
  };
  for (std::int32_t y = 1; y < h - 1; ++y) {
    for (std::int32_t x = 1; x < w - 1; ++x) {
      if (byte(x, y, channel) != 255) continue;
      const unsigned code =
          referenceCode(x, y, [&](std::int32_t u, std::int32_t v) { return byte(u, v, channel) == 255; });
      candidate[static_cast<std::size_t>(y) * w + x] = inkridge::kThinningCandidate[code] ? 1 : 0;
    }
  }
  std::vector<std::uint8_t> next(map.byteCount(), 0);
  bool changed = false;
  for (std::int32_t y = 1; y < h - 1; ++y) {
    for (std::int32_t x = 1; x < w - 1; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * map.stride + 3 * x;
      for (std::int32_t c = 0; c < 3; ++c) next[at + c] = map.pixels[at + c];
      if (!isCandidate(x, y) || inkridge::kThinningKeep[referenceCode(x, y, isCandidate)]) continue;
      next[at + channel] = 0;
      changed = true;
    }
  }
  std::memcpy(map.pixels, next.data(), next.size());
  return changed;
}

// Silhouettes until a pass deletes nothing, then creases.
inline void referenceThinEdges(inkridge::ByteImage& map) {
  for (std::int32_t channel : {0, 1}) {
    while (referenceThinningPass(map, channel)) {
    }
  }
}

}  // namespace inktest
