// The effect's settings as the host keeps them before they go into an effect instance's
// settings container: the values exactly as they will be stored (float32 reals, int32
// integers, the crease angle in radians).
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "render/depth_mapping.h"

namespace inkhost {

// An integer parameter holds an int32, a real one a float.
using ParameterValue = std::variant<std::int32_t, float>;

struct LineKindSettings {
  std::int32_t style = 0;                  // index into styleTable()
  std::vector<ParameterValue> parameters;  // one per parameter of the style, in its order

  // The style's defaults: integers as trunc(default + 0.5), reals as the nearest float.
  static LineKindSettings defaultsOf(std::int32_t style);

  friend bool operator==(const LineKindSettings&, const LineKindSettings&) = default;
};

inline constexpr double kRadiansPerDegree = 0.017453292519943295;

struct SettingsModel {
  float depthThreshold = 10.0f;
  float creaseAngle = static_cast<float>(20.0 * kRadiansPerDegree);  // radians
  float fadeNear = 10.0f;
  float fadeFar = 1000.0f;
  float creaseClearRadius = 5.0f;
  bool idChangeIsCrease = false;
  std::int32_t minChainLength = 5;
  float fitTolerance = 1.0f;
  LineKindSettings silhouette = LineKindSettings::defaultsOf(0);
  LineKindSettings crease = LineKindSettings::defaultsOf(0);
  // Applied by the host to the distances before the effect sees them; the distance settings
  // above (depthThreshold, fadeNear, fadeFar) are in its units. Not part of the container.
  DepthMapping depthMapping;

  friend bool operator==(const SettingsModel&, const SettingsModel&) = default;
};

}  // namespace inkhost
