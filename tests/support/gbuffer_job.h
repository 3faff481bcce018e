// A render job filled from a G-buffer file, as the host's sample callback would fill it: for the
// tests and benchmarks that run the effect on real render passes. Needs the host's scene
// library, which exists only when the program is built.
#pragma once

#include <memory>
#include <string>

#include "frame/render_job.h"
#include "gbuffer/gbuffer_file.h"
#include "support/sampled_job.h"

namespace inktest {

inline std::unique_ptr<inkridge::RenderJob> jobFromGBufferFile(const std::string& path,
                                                               double depthScale) {
  return jobFromSamples(inkhost::readGBufferFile(path, depthScale));
}

}  // namespace inktest
