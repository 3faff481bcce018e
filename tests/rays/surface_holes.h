// Finds single pixels where a ray slipped between the triangles of a surface.
#pragma once

#include <cstdint>
#include <vector>

#include "render/frame_source.h"

namespace inkhost::test {

struct PixelPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A hole is a pixel whose eight neighbours all hit one object while the pixel itself hit
// nothing, another object, or the same object clearly farther away than every neighbour (a
// ray through a closed surface hits its far side).
inline std::vector<PixelPosition> surfaceHoles(const FrameSamples& frame) {
  std::vector<PixelPosition> holes;
  const auto at = [&frame](std::int32_t x, std::int32_t y) -> const PixelSample& {
    return frame.samples[static_cast<std::size_t>(y) * frame.width + x];
  };
  for (std::int32_t y = 1; y + 1 < frame.height; ++y) {
    for (std::int32_t x = 1; x + 1 < frame.width; ++x) {
      const PixelSample& first = at(x - 1, y - 1);
      if (!first.hit) continue;
      bool surrounded = true;
      float farthest = 0;
      for (std::int32_t dy = -1; dy <= 1 && surrounded; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          const PixelSample& neighbour = at(x + dx, y + dy);
          if (!neighbour.hit || neighbour.objectId != first.objectId) {
            surrounded = false;
            break;
          }
          if (neighbour.distance > farthest) farthest = neighbour.distance;
        }
      }
      if (!surrounded) continue;
      const PixelSample& centre = at(x, y);
      if (!centre.hit || centre.objectId != first.objectId || centre.distance > farthest * 1.05f) {
        holes.push_back({x, y});
      }
    }
  }
  return holes;
}

}  // namespace inkhost::test
