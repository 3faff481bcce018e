// The per-frame driver: runs every stage of the line drawing over a job's samples.
#pragma once

#include <cstdint>

#include "frame/render_job.h"

namespace inkridge {

struct EffectSettings;
class PipelineObserver;

// Receives the pipeline's progress in percent, 0 to 100.
using ProgressFunction = void (*)(std::int32_t percent);

// Draws the frame's lines over the job's colourRows: 0 on success, -1 on failure, which leaves
// colourRows as they were.
std::int32_t renderLines(RenderJob& job, const EffectSettings& settings, float time,
                         ProgressFunction progress, PipelineObserver* observer = nullptr);

}  // namespace inkridge
