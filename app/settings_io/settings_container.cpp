#include "settings_io/settings_container.h"

#include <string>

#include "abi/settings_table.h"
#include "settings_io/settings_error.h"

namespace inkhost {
namespace {

namespace id = inkridge::settings_id;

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

LineKindSettings readLineKind(const Container& settings, std::int32_t styleId,
                              std::int32_t parametersId, const char* lineKind) {
  LineKindSettings kind;
  kind.style = settings.integer(styleId, 0);
  if (kind.style < 0 || kind.style >= inkridge::settings_table::kStyleCount) {
    throw SettingsError(std::string("the panel left the ") + lineKind + " style at " +
                        std::to_string(kind.style) + ", which names no style");
  }
  const Container* parameters = settings.container(parametersId);
  for (const auto& parameter : inkridge::settings_table::styles[kind.style].parameters) {
    const std::int32_t parameterId = inkridge::settings_table::parameterId(parameter);
    if (parameter.isInteger) {
      kind.parameters.emplace_back(parameters != nullptr ? parameters->integer(parameterId, 0) : 0);
    } else {
      kind.parameters.emplace_back(parameters != nullptr ? parameters->real(parameterId, 0) : 0.0f);
    }
  }
  return kind;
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
  container.setInteger(id::silhouetteStyle, settings.silhouette.style);
  container.setInteger(id::creaseStyle, settings.crease.style);
  // A line kind's sub-container holds its style's parameters only, as after the panel
  // switched styles.
  container.setContainer(id::silhouetteParameters, parameterContainer(settings.silhouette));
  container.setContainer(id::creaseParameters, parameterContainer(settings.crease));
}

SettingsModel readSettingsContainer(const Container& settings) {
  SettingsModel model;
  model.depthThreshold = settings.real(id::depthThreshold);
  model.creaseAngle = settings.real(id::creaseAngle);
  model.fadeNear = settings.real(id::fadeNear);
  model.fadeFar = settings.real(id::fadeFar);
  model.creaseClearRadius = settings.real(id::creaseClearRadius);
  model.idChangeIsCrease = settings.yesNo(id::idChangeIsCrease);
  model.minChainLength = settings.integer(id::minChainLength);
  model.fitTolerance = settings.real(id::fitTolerance);
  model.silhouette =
      readLineKind(settings, id::silhouetteStyle, id::silhouetteParameters, "silhouette");
  model.crease = readLineKind(settings, id::creaseStyle, id::creaseParameters, "crease");
  return model;
}

}  // namespace inkhost
