// A render job filled from the samples of a frame that the host's scene library made, as the
// host's sample callback would fill it: for the tests and benchmarks that run the effect on
// real render passes or ray-cast scenes. Needs the host's libraries, which exist only
// when the program is built.
#pragma once

#include <cstring>
#include <memory>

#include "frame/render_job.h"
#include "render/frame_source.h"
#include "support/job_samples.h"

namespace inktest {

inline std::unique_ptr<inkridge::RenderJob> jobFromSamples(const inkhost::FrameSamples& frame) {
  auto job = std::make_unique<inkridge::RenderJob>(frame.width, frame.height);
  std::memcpy(job->colourRows.data(), frame.rgba.data(), frame.rgba.size());
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    const inkhost::PixelSample& sample = frame.samples[i];
    // A miss leaves the other samples as they were: nothing reads them.
    setSample(*job, i,
              {sample.hit ? sample.objectId : -1,
               sample.hit ? sample.distance : 0.0f,
               {sample.normal[0], sample.normal[1], sample.normal[2]}});
  }
  return job;
}

}  // namespace inktest
