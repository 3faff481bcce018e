/*
 * Copies a settings model into a container under the effect's ids, with the parameters of the two
 * line kinds packed into a sub-container each.
 */
#include "cli/settings_container.h"

#include "settings/settings_ids.h"

namespace inkhost {
namespace {

namespace id = inkridge::settings_id;

// A parameter's position gives its index and its held type picks the id range. An integer 3
// followed by a real 0.5 is stored as 3 under 1000 and 0.5 under 2001: the index counts on across
// both types.
Container parameterContainer(const LineKindSettings& kind) {
  Container parameters;
  for (std::size_t i = 0; i < kind.parameters.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (const auto* integer = std::get_if<std::int32_t>(&kind.parameters[i])) {
      parameters.setInteger(id::integerParameter(index), *integer);
    } else {
      parameters.setReal(id::realParameter(index), std::get<float>(kind.parameters[i]));
    }
  }
  return parameters;
}

}  // namespace

void writeSettingsContainer(const SettingsModel& settings, Container& container) {
  container.setReal(id::depthThreshold, settings.depthThreshold);
  container.setReal(id::creaseAngle, settings.creaseAngle);
  container.setReal(id::fadeNear, settings.fadeNear);
  container.setReal(id::fadeFar, settings.fadeFar);
  container.setReal(id::creaseClearRadius, settings.creaseClearRadius);
  container.setYesNo(id::idChangeIsCrease, settings.idChangeIsCrease);
  container.setInteger(id::minChainLength, settings.minChainLength);
  container.setReal(id::fitTolerance, settings.fitTolerance);
  // The style goes into the container itself and its parameters into a sub-container, so both must
  // be taken from the same line kind.
  container.setInteger(id::silhouetteStyle, settings.silhouette.style);
  container.setInteger(id::creaseStyle, settings.crease.style);
  // A line kind's sub-container holds its style's parameters only, as after the panel
  // switched styles.
  container.setContainer(id::silhouetteParameters, parameterContainer(settings.silhouette));
  container.setContainer(id::creaseParameters, parameterContainer(settings.crease));
}

}  // namespace inkhost
