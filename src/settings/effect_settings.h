// One frame's settings, read from the effect instance's settings container.
#pragma once

#include <cstdint>

#include "host/host_memory.h"
#include "styles/parameter_cell.h"

namespace inkridge {

struct EffectSettings : HostAllocated {
  float depthThreshold = 0;     // 100
  float creaseAngle = 0;        // 101, radians
  float fadeNear = 0;           // 102
  float fadeFar = 0;            // 103
  float creaseClearRadius = 0;  // 104
  std::int32_t idChangeIsCrease = 0;  // 105, 0 = no
  std::int32_t minChainLength = 0;    // 106
  float fitTolerance = 0;       // 107
  std::int32_t silhouetteStyle = 0;   // 108
  std::int32_t creaseStyle = 0;       // 109
  HostArray<ParameterCell> silhouetteCells;  // one per parameter of silhouetteStyle
  HostArray<ParameterCell> creaseCells;      // one per parameter of creaseStyle
};

}  // namespace inkridge
