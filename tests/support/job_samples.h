// Samples written into a render job as the host's sample callback writes them, for the tests
// and benchmarks that hand the effect's stages a frame of their own making.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "frame/render_job.h"

namespace inktest {

// What the camera saw at one pixel: the surface's id (-1: none), its distance and its normal.
struct Surface {
  std::int32_t id = -1;
  float distance = 0;
  float normal[3] = {0, 0, 0};
};

inline void setSample(inkridge::RenderJob& job, std::size_t pixel, const Surface& surface) {
  job.hitId[pixel] = surface.id;
  job.distance[pixel] = surface.distance;
  job.normalX[pixel] = surface.normal[0];
  job.normalY[pixel] = surface.normal[1];
  job.normalZ[pixel] = surface.normal[2];
}

// A job whose every pixel has the samples of `background`, and whose picture has the bytes
// that colour(i) answers for i = 0, 1, 2, ... in turn (4 bytes a pixel).
inline std::unique_ptr<inkridge::RenderJob> backgroundJob(
    std::int32_t width, std::int32_t height, const Surface& background,
    const std::function<std::uint8_t(std::size_t byte)>& colour) {
  auto job = std::make_unique<inkridge::RenderJob>(width, height);
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    setSample(*job, i, background);
    for (std::size_t c = 0; c < 4; ++c) job->colourRows[i * 4 + c] = colour(i * 4 + c);
  }
  return job;
}

}  // namespace inktest
