#include "support/warm_frames.h"

#include <cstdint>
#include <cstring>

#include "host/host_memory.h"
#include "pipeline/render_lines.h"

namespace inkbench {

void renderWarmFrames(benchmark::State& state, inkridge::RenderJob& job,
                      const inkridge::EffectSettings& settings) {
  inkridge::HostArray<std::uint8_t> picture(job.colourRows.size());
  std::memcpy(picture.data(), job.colourRows.data(), picture.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(job.colourRows.data(), picture.data(), picture.size());
    state.ResumeTiming();
    if (inkridge::renderLines(job, settings, 0, nullptr) != 0) state.SkipWithError("frame failed");
  }
}

}  // namespace inkbench
