// A synthetic frame for benchmarks: ground, spheres and pyramids seen from the camera, with
// some thousands of silhouette and crease pixels at 1920x1080.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/render_job.h"

namespace inkbench {

// Installs the host's services into the effect once, so that benchmarks can allocate.
void installHostServices();

// A job of the given size with every sample filled and the picture mid-grey.
std::unique_ptr<inkridge::RenderJob> makeSyntheticJob(std::int32_t width, std::int32_t height);

}  // namespace inkbench
