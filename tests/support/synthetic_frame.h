// A synthetic frame for the benchmarks and the stage tests: ground, spheres and pyramids seen
// from the camera, with some thousands of silhouette and crease pixels at 1920x1080. Its
// render job takes host memory: the host's services must be installed first.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/render_job.h"

namespace inktest {

// A job of the given size with every sample filled and the picture mid-grey.
std::unique_ptr<inkridge::RenderJob> makeSyntheticJob(std::int32_t width, std::int32_t height);

}  // namespace inktest
