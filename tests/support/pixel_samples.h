// Pixels of a frame as a frame source delivers them, made by hand for the tests of the host's
// frame sources, the fit and the render driver.
#pragma once

#include <cmath>
#include <cstdint>

#include "abi/dialog_functions.h"
#include "render/frame_source.h"

namespace inktest {

// A pixel that shows surface `id` at `distance`, with the normal (nx, ny, nz).
inline inkhost::PixelSample surfaceSample(std::int32_t id, float distance, float nx, float ny,
                                          float nz) {
  inkhost::PixelSample sample;
  sample.hit = true;
  sample.objectId = id;
  sample.distance = distance;
  sample.normal[0] = nx;
  sample.normal[1] = ny;
  sample.normal[2] = nz;
  return sample;
}

// A pixel of surface `id` at `distance` whose unit normal lies in the x-z plane, leaning by
// `degrees` from +z toward +x.
inline inkhost::PixelSample leaningSample(std::int32_t id, double degrees, float distance = 5) {
  const double radians = degrees * inkridge::kRadiansPerDegree;
  return surfaceSample(id, distance, static_cast<float>(std::sin(radians)), 0,
                       static_cast<float>(std::cos(radians)));
}

}  // namespace inktest
