// A render job filled from a G-buffer file, as the host's sample callback would fill it: for the
// tests and benchmarks that run the effect on real render passes. Needs the host's scene
// library, which exists only when the program is built.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "frame/render_job.h"
#include "gbuffer/gbuffer_file.h"

namespace inktest {

inline std::unique_ptr<inkridge::RenderJob> jobFromGBufferFile(const std::string& path,
                                                               double depthScale) {
  const inkhost::FrameSamples frame = inkhost::readGBufferFile(path, depthScale);
  auto job = std::make_unique<inkridge::RenderJob>(frame.width, frame.height);
  std::memcpy(job->colourRows.data(), frame.rgba.data(), frame.rgba.size());
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    const inkhost::PixelSample& sample = frame.samples[i];
    // A miss leaves the other samples as they were: nothing reads them.
    job->hitId[i] = sample.hit ? sample.objectId : -1;
    job->distance[i] = sample.hit ? sample.distance : 0.0f;
    job->normalX[i] = sample.normal[0];
    job->normalY[i] = sample.normal[1];
    job->normalZ[i] = sample.normal[2];
  }
  return job;
}

}  // namespace inktest
