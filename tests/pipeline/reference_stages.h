// Straightforward forms of the stages whose production code works on a sparse set of pixels:
// each pass over the whole map, as the stage is defined. The sameness tests hold the
// production stages to these on real and random frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "curves/bezier_segment.h"
#include "edges/edge_chain.h"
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
      const unsigned code = referenceCode(
          x, y, [&](std::int32_t u, std::int32_t v) { return byte(u, v, channel) == 255; });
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

// Every crease mark with a silhouette mark of the map at most `radius` away, compared as the
// squared distance, is cleared; the marks are read as they were before any clearing.
inline void referenceSuppressCreases(inkridge::ByteImage& map, std::int32_t radius) {
  auto byte = [&](std::int32_t x, std::int32_t y, std::int32_t c) -> std::uint8_t& {
    return map.pixels[static_cast<std::size_t>(y) * map.stride + 3 * x + c];
  };
  const std::int64_t limit = static_cast<std::int64_t>(radius) * radius;
  for (std::int32_t y = 0; y < map.height; ++y) {
    for (std::int32_t x = 0; x < map.width; ++x) {
      if (radius < 0 || byte(x, y, 1) != 255) continue;
      bool near = false;
      for (std::int32_t v = 0; v < map.height && !near; ++v) {
        for (std::int32_t u = 0; u < map.width && !near; ++u) {
          const std::int64_t du = u - x, dv = v - y;
          near = byte(u, v, 0) == 255 && du * du + dv * dv <= limit;
        }
      }
      if (near) byte(x, y, 1) = 0;
    }
  }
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

// Tracing one channel of a copy of the map: the search for a start pixel (a marked interior
// pixel with two linked neighbours, the heading where the count reaches two) runs column by
// column from where the last chain started; each chain follows its links both ways from the
// start, clearing what it passes. Kept chains have their columns shifted by one and run
// mostly towards larger x.
inline std::vector<std::vector<inkridge::ChainPoint>> referenceTrace(const inkridge::ByteImage& map,
                                                                     std::int32_t channel,
                                                                     std::int32_t linkThreshold,
                                                                     std::int32_t minLength) {
  std::vector<std::uint8_t> copy(map.pixels, map.pixels + map.byteCount());
  const std::int32_t w = map.width, h = map.height;
  auto at = [&](std::int32_t x, std::int32_t y, std::int32_t c) -> std::uint8_t& {
    return copy[static_cast<std::size_t>(y) * map.stride + 3 * x + c];
  };
  auto linked = [&](std::int32_t x, std::int32_t y, std::int32_t d) {
    const std::int32_t nx = x + inkridge::kRingColumn[d], ny = y + inkridge::kRingRow[d];
    if (nx < 0 || ny < 0 || nx >= w || ny >= h || at(nx, ny, channel) != 255) return false;
    return static_cast<double>(std::abs(at(nx, ny, 2) - at(x, y, 2))) <
           static_cast<double>(linkThreshold);
  };
  auto follow = [&](std::int32_t x, std::int32_t y, std::int32_t heading, auto add) {
    for (;;) {
      std::int32_t next = -1;
      for (std::int32_t turn : {0, +1, -1, +2, -2, +3, +4}) {
        if (linked(x, y, (heading + turn + 8) % 8)) {
          next = (heading + turn + 8) % 8;
          break;
        }
      }
      if (next < 0) return;
      x += inkridge::kRingColumn[next];
      y += inkridge::kRingRow[next];
      add(inkridge::ChainPoint{x, y, at(x, y, 2)});
      at(x, y, channel) = 0;
      heading = next;
    }
  };
  std::vector<std::vector<inkridge::ChainPoint>> chains;
  for (std::int32_t x = 1; x <= w - 2; ++x) {
    for (std::int32_t y = 1; y <= h - 2; ++y) {
      if (at(x, y, channel) != 255) continue;
      std::int32_t heading = -1;
      for (std::int32_t d = 0, links = 0; d < 8 && heading < 0; ++d) {
        if (linked(x, y, d) && ++links == 2) heading = d;
      }
      if (heading < 0) continue;
      std::deque<inkridge::ChainPoint> points{{x, y, at(x, y, 2)}};
      follow(x, y, heading, [&](inkridge::ChainPoint p) { points.push_back(p); });
      follow(x, y, (heading + 4) % 8, [&](inkridge::ChainPoint p) { points.push_front(p); });
      --y;  // the next search starts again at this pixel, which kept its mark
      if (static_cast<std::int32_t>(points.size()) < minLength) continue;
      std::vector<inkridge::ChainPoint> chain(points.begin(), points.end());
      std::int32_t forward = 0;
      for (inkridge::ChainPoint& p : chain) ++p.x;
      for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const std::int32_t dx = chain[i + 1].x - chain[i].x, dy = chain[i + 1].y - chain[i].y;
        if (dx > 0 || (dx == 0 && dy == -1)) ++forward;
      }
      if (forward < static_cast<std::int32_t>(chain.size()) / 2)
        std::reverse(chain.begin(), chain.end());
      chains.push_back(std::move(chain));
    }
  }
  return chains;
}

// The best merge of a pair: its fit at every junction 0.02, 0.04, ... below 1 (49 of them,
// the steps summed in double precision) one at a time, the smallest error winning and the
// earlier junction on ties. Answers 1e100, no fit, when none was smaller.
inline double referenceBestPairFit(const inkridge::BezierSegment& first,
                                   const inkridge::BezierSegment& second,
                                   inkridge::BezierSegment& best) {
  double bestError = 1e100;
  int count = 0;
  for (double t = 0.02; t < 1.0 && count < 49; t += 0.02, ++count) {
    inkridge::BezierSegment fit;
    const double error = fit.fitToPair(first, second, t);
    if (error < bestError) {
      bestError = error;
      best = fit;
    }
  }
  return bestError;
}

// Merging passes from the start of the curve until one merges nothing: a pair merges when
// the larger of its halves' accumulated errors plus its fit's error stays below the
// tolerance, and the merged segment carries that sum.
inline std::vector<inkridge::BezierSegment> referenceSimplify(
    std::vector<inkridge::BezierSegment> segments, double tolerance) {
  std::vector<double> errors(segments.size(), 0.0);
  while (segments.size() >= 2) {
    std::vector<inkridge::BezierSegment> next;
    std::vector<double> nextErrors;
    const std::size_t n = segments.size();
    std::size_t k = 0;
    bool merged = false;
    while (k + 1 < n) {
      inkridge::BezierSegment best;
      const double fitError = referenceBestPairFit(segments[k], segments[k + 1], best);
      const double total = std::max(errors[k], errors[k + 1]) + fitError;
      if (fitError < 1e100 && total < tolerance) {
        next.push_back(best);
        nextErrors.push_back(total);
        merged = true;
        k += 2;
      } else {
        next.push_back(segments[k]);
        nextErrors.push_back(errors[k]);
        k += 1;
      }
    }
    if (!merged) break;
    if (k == n - 1) {
      next.push_back(segments[k]);
      nextErrors.push_back(errors[k]);
    }
    segments = std::move(next);
    errors = std::move(nextErrors);
  }
  return segments;
}

}  // namespace inktest
