#include "settings_io/settings_model.h"

#include <cmath>

namespace inkhost {

std::int32_t wholeParameterValue(double tableValue) {
  return static_cast<std::int32_t>(std::trunc(tableValue + 0.5));
}

LineKindSettings LineKindSettings::defaultsOf(std::int32_t style) {
  LineKindSettings settings;
  settings.style = style;
  for (const auto& parameter : inkridge::settings_table::styles[style].parameters) {
    if (parameter.isInteger) {
      settings.parameters.emplace_back(wholeParameterValue(parameter.defaultValue));
    } else {
      settings.parameters.emplace_back(static_cast<float>(parameter.defaultValue));
    }
  }
  return settings;
}

}  // namespace inkhost
