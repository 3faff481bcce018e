#include "settings/settings_model.h"

#include <cmath>

namespace inkhost {

LineKindSettings LineKindSettings::defaultsOf(std::int32_t style) {
  LineKindSettings settings;
  settings.style = style;
  for (const auto& parameter : inkridge::settings_table::styles[style].parameters) {
    if (parameter.isInteger) {
      settings.parameters.emplace_back(
          static_cast<std::int32_t>(std::trunc(parameter.defaultValue + 0.5)));
    } else {
      settings.parameters.emplace_back(static_cast<float>(parameter.defaultValue));
    }
  }
  return settings;
}

}  // namespace inkhost
