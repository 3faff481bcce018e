#include "settings_io/length_scaling.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "settings_io/settings_container.h"

namespace inkhost {
namespace {

namespace table = inkridge::settings_table;

class Scaler {
 public:
  Scaler(double scale, std::vector<ClampedLength>& clamps) : scale_(scale), clamps_(clamps) {}

  float real(const std::string& key, float value, double minimum, double maximum) const {
    return static_cast<float>(within(key, value * scale_, minimum, maximum));
  }

  std::int32_t integer(const std::string& key, std::int32_t value, double minimum,
                       double maximum) const {
    const double rounded = std::trunc(value * scale_ + 0.5);
    return static_cast<std::int32_t>(within(key, rounded, minimum, maximum));
  }

 private:
  double within(const std::string& key, double scaled, double minimum, double maximum) const {
    const double handed = std::clamp(scaled, minimum, maximum);
    if (handed != scaled) clamps_.push_back({key, scaled, handed});
    return handed;
  }

  double scale_;
  std::vector<ClampedLength>& clamps_;
};

// `prefix` names the line kind's place in clamps, when it is not at the top level.
void scaleLineKind(const Scaler& scaler, const table::LineKindSetting& setting,
                   LineKindSettings& kind, const std::string& prefix = "") {
  for (const table::StyleParameter& parameter : table::styles[kind.style].parameters) {
    if (!parameter.isLength) continue;
    const std::string key = prefix + std::string(setting.key) + "." + std::string(parameter.label);
    ParameterValue& value = kind.parameters[parameter.index];
    if (auto* integer = std::get_if<std::int32_t>(&value)) {
      *integer = scaler.integer(key, *integer, wholeParameterValue(parameter.minimum),
                                wholeParameterValue(parameter.maximum));
    } else {
      float& real = std::get<float>(value);
      real = scaler.real(key, real, parameter.minimum, parameter.maximum);
    }
  }
}

}  // namespace

ScaledLengths scaleLengths(const SettingsModel& settings, std::int32_t frameHeight) {
  ScaledLengths scaled{settings, 1, {}};
  if (!settings.referenceHeight || *settings.referenceHeight == frameHeight) return scaled;
  scaled.scale = static_cast<double>(frameHeight) / *settings.referenceHeight;
  scaled.settings.referenceHeight = frameHeight;
  const Scaler scaler(scaled.scale, scaled.clamps);
  SettingsModel& out = scaled.settings;
  for (const auto& [setting, field] : kRealSettingFields) {
    if (!setting.isLength) continue;
    out.*field =
        scaler.real(std::string(setting.key), out.*field, table::stored(setting, setting.minimum),
                    table::stored(setting, setting.maximum));
  }
  for (const auto& [setting, field] : kIntegerSettingFields) {
    if (!setting.isLength) continue;
    out.*field =
        scaler.integer(std::string(setting.key), out.*field, setting.minimum, setting.maximum);
  }
  scaleLineKind(scaler, table::silhouette, out.silhouette);
  scaleLineKind(scaler, table::crease, out.crease);
  // A set's own line kinds are meant at the same height; those it leaves to the top level
  // follow the top level's.
  for (LineSet& set : out.lineSets) {
    const std::string prefix = "lineSets." + set.name + ".";
    if (set.silhouette) scaleLineKind(scaler, table::silhouette, *set.silhouette, prefix);
    if (set.crease) scaleLineKind(scaler, table::crease, *set.crease, prefix);
  }
  return scaled;
}

Container scaleContainerLengths(const Container& settings,
                                std::optional<std::int32_t> referenceHeight,
                                std::int32_t frameHeight) {
  if (!referenceHeight || *referenceHeight == frameHeight) return settings;
  SettingsModel model = readSettingsContainer(settings);
  model.referenceHeight = referenceHeight;
  Container scaled;
  writeSettingsContainer(scaleLengths(model, frameHeight).settings, scaled);
  return scaled;
}

std::string lengthScalingLine(const SettingsModel& settings, const ScaledLengths& scaled) {
  std::ostringstream line;
  line.precision(6);
  line << "lengths at " << *scaled.settings.referenceHeight << " rows: " << scaled.scale
       << " x those at referenceHeight " << *settings.referenceHeight;
  for (const ClampedLength& clamp : scaled.clamps) {
    line << "; " << clamp.key << " " << clamp.scaled << " -> " << clamp.handed;
  }
  return line.str();
}

std::vector<std::string> clampWarnings(const ScaledLengths& scaled) {
  std::vector<std::string> warnings;
  for (const ClampedLength& clamp : scaled.clamps) {
    std::ostringstream warning;
    warning.precision(6);
    warning << clamp.key << " is " << clamp.scaled << " at " << *scaled.settings.referenceHeight
            << " rows, beyond the panel's range; the effect is handed " << clamp.handed;
    warnings.push_back(warning.str());
  }
  return warnings;
}

}  // namespace inkhost
