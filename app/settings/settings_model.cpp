#include "settings/settings_model.h"

#include <cmath>

#include "settings/style_table.h"

namespace inkhost {

LineKindSettings LineKindSettings::defaultsOf(std::int32_t style) {
  LineKindSettings settings;
  settings.style = style;
  for (const StyleParameterInfo& parameter : styleTable()[style].parameters) {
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
