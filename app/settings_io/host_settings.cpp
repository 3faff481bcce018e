#include "settings_io/host_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "settings_io/line_sets_file.h"

namespace inkhost {

std::optional<DepthMapping::Kind> depthMappingKindNamed(std::string_view name) {
  const auto& names = host_settings::depthMappingNames;
  const auto named = std::find(std::begin(names), std::end(names), name);
  if (named == std::end(names)) return std::nullopt;
  return static_cast<DepthMapping::Kind>(named - std::begin(names));
}

bool isWritten(const HostSetting& setting, const SettingsModel& settings) {
  const DepthMapping& mapping = settings.depthMapping;
  switch (setting.kind) {
    case HostSetting::Kind::objectIds:
      return !(settings.*setting.objects).empty();
    case HostSetting::Kind::rows:
      return (settings.*setting.rows).has_value();
    case HostSetting::Kind::lineSets:
      return !settings.lineSets.empty();
    case HostSetting::Kind::depthMappingKind:
      return mapping != DepthMapping{};
    case HostSetting::Kind::positiveReal:
      break;
  }
  // A file of plain settings stays as it was before the host could map distances.
  if (mapping == DepthMapping{}) return false;
  if (setting.mappingField == &DepthMapping::reference) {
    return mapping.kind == DepthMapping::Kind::logarithmic || mapping.reference != 1;
  }
  if (setting.mappingField == &DepthMapping::limit) return mapping.limit != INFINITY;
  return true;
}

nlohmann::ordered_json hostSettingValue(const HostSetting& setting, const SettingsModel& settings) {
  switch (setting.kind) {
    case HostSetting::Kind::depthMappingKind:
      return std::string(
          host_settings::depthMappingNames[static_cast<int>(settings.depthMapping.kind)]);
    case HostSetting::Kind::positiveReal:
      return settings.depthMapping.*setting.mappingField;
    case HostSetting::Kind::objectIds:
      return settings.*setting.objects;
    case HostSetting::Kind::rows:
      if (const auto rows = settings.*setting.rows) return *rows;
      return nullptr;
    case HostSetting::Kind::lineSets:
      return lineSetsJson(settings.lineSets);
  }
  return nullptr;
}

bool namesDepthMapping(const std::set<std::string>& keys) {
  return std::any_of(std::begin(host_settings::all), std::end(host_settings::all),
                     [&keys](const HostSetting* setting) {
                       const bool ofTheMapping =
                           setting->kind == HostSetting::Kind::depthMappingKind ||
                           setting->kind == HostSetting::Kind::positiveReal;
                       return ofTheMapping && keys.contains(std::string(setting->key));
                     });
}

}  // namespace inkhost
