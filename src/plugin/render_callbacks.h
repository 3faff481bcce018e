// The callbacks through which the host renders with the effect: the execute callback at the
// opening and closing of every render phase, the sample callback for every pixel the host
// renders, and the progress report that the pipeline calls while it works.
#pragma once

#include <cstdint>

#include "abi/call_records.h"

namespace inkridge {

// 0 when the phase was handled or needed nothing, 1 on failure.
std::int32_t executeCallback(EffectInstance* instance, const ExecuteRecord* record);
void sampleCallback(EffectInstance* instance, const HitRecord* hit, std::int32_t x);
void reportProgress(std::int32_t percent);

// The frame's time, numerator / denominator in single precision; 0 where the quotient has no
// finite value.
float frameTime(float numerator, float denominator);

}  // namespace inkridge
