// What the surveys of --fit take for a surface and for a depth jump.
#pragma once

#include <cmath>

#include "render/frame_source.h"

namespace inkhost {

// A silhouette is a jump to more than 6% farther (docs/fit.md, "The jump", says why).
inline constexpr double kJumpRatio = 1.06;

// A surface pixel whose distance counts: hit, positive and finite.
inline bool counts(const PixelSample& sample) {
  return sample.hit && sample.distance > 0 && std::isfinite(sample.distance);
}

}  // namespace inkhost
