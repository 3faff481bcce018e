// Straightforward forms of the stages whose production code works on a sparse set of pixels:
// each pass over the whole map, as the stage is defined. The sameness tests hold the
// production stages to these on real and random frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "edges/ring_order.h"
#include "edges/thinning_codes.h"
#include "frame/byte_image.h"
#include "frame/render_job.h"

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

// Edge detection pixel by pixel, each looking at its whole 3 x 3 block: neighbours column by
// column, nearest and farthest over the surface pixels (an undefined distance changes
// neither), the depth value of the nearest, then the silhouette and crease tests.
inline void referenceDetectEdges(inkridge::ByteImage& map, const inkridge::RenderJob& job,
                                 double depthThreshold, double creaseAngle, double fadeNear,
                                 double fadeFar, bool idChangeIsCrease) {
  const double cosLimit = std::cos(creaseAngle);
  auto index = [&](std::int32_t x, std::int32_t y) { return job.pixelIndex(x, y); };
  auto dot = [&](std::size_t p, std::size_t q) {
    return static_cast<double>(job.normalX[p]) * static_cast<double>(job.normalX[q]) +
           static_cast<double>(job.normalZ[p]) * static_cast<double>(job.normalZ[q]) +
           static_cast<double>(job.normalY[p]) * static_cast<double>(job.normalY[q]);
  };
  for (std::int32_t y = 1; y <= job.height - 2; ++y) {
    for (std::int32_t x = 1; x <= job.width - 2; ++x) {
      const std::int32_t id = job.hitId[index(x, y)];
      if (id == -1) continue;
      const double d = job.distance[index(x, y)];
      double nearest = d, farthest = d;
      bool background = false, higherId = false;
      for (std::int32_t dx = -1; dx <= 1; ++dx) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
          const std::size_t i = index(x + dx, y + dy);
          if (job.hitId[i] == -1) {
            background = true;
            continue;
          }
          higherId = higherId || job.hitId[i] > id;
          const double v = job.distance[i];
          if (v > farthest) farthest = v;
          if (v < nearest) nearest = v;
        }
      }
      std::uint8_t* pixel = map.pixels + y * map.stride + 3 * x;
      double q = ((fadeFar - nearest) * 255.0) / (fadeFar - fadeNear);
      if (q >= 255.5) {
        q = 255.5;
      } else if (q < 0.5 || std::isnan(q)) {
        q = 0.5;
      }
      pixel[2] = static_cast<std::uint8_t>(q);
      if (d < farthest - depthThreshold || background || (higherId && !idChangeIsCrease)) {
        pixel[0] = 255;
      } else if (farthest - nearest > depthThreshold) {
      } else if (higherId) {
        pixel[1] = 255;
      } else {
        const double dots[3] = {dot(index(x, y + 1), index(x, y - 1)),
                                dot(index(x + 1, y), index(x - 1, y)),
                                dot(index(x + 1, y + 1), index(x - 1, y - 1))};
        double dotMin = 1.0;
        for (double value : dots) dotMin = value < dotMin ? value : dotMin;
        if (dotMin < cosLimit) pixel[1] = 255;
      }
    }
  }
}

}  // namespace inktest
