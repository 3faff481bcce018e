// The whole frame closing, run after run on the same job, as a benchmark times it warm.
#pragma once

#include <benchmark/benchmark.h>

#include "frame/render_job.h"
#include "settings/effect_settings.h"

namespace inkbench {

// Every run draws over the rendered picture: the job's colours are put back, untimed, before
// each.
void renderWarmFrames(benchmark::State& state, inkridge::RenderJob& job,
                      const inkridge::EffectSettings& settings);

}  // namespace inkbench
