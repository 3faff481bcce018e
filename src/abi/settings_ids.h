// The ids under which the effect keeps its settings in the instance's settings container.
#pragma once

#include <cstdint>

namespace inkridge::settings_id {

inline constexpr std::int32_t depthThreshold = 100;     // real
inline constexpr std::int32_t creaseAngle = 101;        // real, radians
inline constexpr std::int32_t fadeNear = 102;           // real
inline constexpr std::int32_t fadeFar = 103;            // real
inline constexpr std::int32_t creaseClearRadius = 104;  // real
inline constexpr std::int32_t idChangeIsCrease = 105;   // yes/no
inline constexpr std::int32_t minChainLength = 106;     // integer
inline constexpr std::int32_t fitTolerance = 107;       // real
inline constexpr std::int32_t silhouetteStyle = 108;    // integer, a style index
inline constexpr std::int32_t creaseStyle = 109;        // integer, a style index
// Sub-containers with the parameter values of each line kind's style.
inline constexpr std::int32_t silhouetteParameters = 1000;
inline constexpr std::int32_t creaseParameters = 1001;

// Where parameter i of a style lies in a parameter sub-container.
inline constexpr std::int32_t integerParameter(std::int32_t i) { return 1000 + i; }
inline constexpr std::int32_t realParameter(std::int32_t i) { return 2000 + i; }

}  // namespace inkridge::settings_id
