#include <benchmark/benchmark.h>

#include "host/render_job.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"
#include "support/synthetic_frame.h"

namespace {

using namespace inkridge;

// A whole frame of the synthetic full-HD scene with the settings of a new effect instance:
// "Pen" (2, 0.7, 50) for both line kinds.
void BM_RenderLines(benchmark::State& state) {
  const auto job = inkbench::makeSyntheticJob(1920, 1080);
  EffectSettings settings;
  settings.depthThreshold = 10;
  settings.creaseAngle = 0.34906584f;
  settings.fadeNear = 10;
  settings.fadeFar = 1000;
  settings.creaseClearRadius = 5;
  settings.idChangeIsCrease = 0;
  settings.minChainLength = 5;
  settings.fitTolerance = 1;
  settings.silhouetteStyle = 0;
  settings.creaseStyle = 0;
  settings.silhouetteCells = styleAt(0)->defaultCells();
  settings.creaseCells = styleAt(0)->defaultCells();
  for (auto _ : state) {
    if (job->renderLines(settings, 0, nullptr) != 0) state.SkipWithError("frame failed");
  }
}
BENCHMARK(BM_RenderLines)->Unit(benchmark::kMillisecond);

}  // namespace
