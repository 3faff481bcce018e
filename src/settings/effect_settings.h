// One frame's settings, read from the effect instance's settings container, and the defaults
// of a new instance.
#pragma once

#include <cstdint>

#include "abi/call_records.h"
#include "host/host_memory.h"
#include "styles/parameter_cell.h"

namespace inkridge {

class StrokeStyle;

struct EffectSettings : HostAllocated {
  float depthThreshold = 0;                  // 100
  float creaseAngle = 0;                     // 101, radians
  float fadeNear = 0;                        // 102
  float fadeFar = 0;                         // 103
  float creaseClearRadius = 0;               // 104
  std::int32_t idChangeIsCrease = 0;         // 105, 0 = no
  std::int32_t minChainLength = 0;           // 106
  float fitTolerance = 0;                    // 107
  std::int32_t silhouetteStyle = 0;          // 108
  std::int32_t creaseStyle = 0;              // 109
  HostArray<ParameterCell> silhouetteCells;  // one per parameter of silhouetteStyle
  HostArray<ParameterCell> creaseCells;      // one per parameter of creaseStyle
};

// Fills `record` from the instance's settings container and answers it; answers null when a
// line kind's style cannot be had. Throws BadAllocation when a cell array cannot be had.
EffectSettings* readSettings(const EffectInstance* instance, EffectSettings* record);

// Writes a line kind's cells into its parameter sub-container, each under its parameter's id.
void writeCells(HostContainer* parameters, const StrokeStyle& style,
                const HostArray<ParameterCell>& cells);

// The defaults callback: writes the defaults into a new instance's settings container.
// Always 1; without styles only the plain settings are written.
std::int32_t initDefaults(EffectInstance* instance);

}  // namespace inkridge
