#include <benchmark/benchmark.h>

#include "frame/render_job.h"
#include "pipeline/render_lines.h"
#include "settings/effect_settings.h"
#include "support/default_settings.h"
#include "support/host_services.h"
#include "support/synthetic_frame.h"

namespace {

using namespace inkridge;

// A whole frame of the synthetic full-HD scene with the settings of a new effect instance:
// "Pen" (2, 0.7, 50) for both line kinds.
void BM_RenderLines(benchmark::State& state) {
  inkbench::installHostServices();
  const auto job = inktest::makeSyntheticJob(1920, 1080);
  EffectSettings settings;
  inktest::fillDefaultSettings(settings);
  for (auto _ : state) {
    if (renderLines(*job, settings, 0, nullptr) != 0) state.SkipWithError("frame failed");
  }
}
BENCHMARK(BM_RenderLines)->Unit(benchmark::kMillisecond);

}  // namespace
