// The settings that the host applies itself, before the effect sees samples and settings, and
// that settings files keep beside the effect's: how distances are mapped
// (render/depth_mapping.h), the lists of objects whose normals are made one or eased, the
// height at which the lengths in pixels are meant (length_scaling.h) and the line sets, drawn
// in runs of the effect (line_sets/). One list, so that reading, writing and describing them
// name the same keys.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings_io/settings_model.h"

namespace inkhost {

struct HostSetting {
  enum class Kind {
    depthMappingKind,  // the name of a DepthMapping::Kind
    positiveReal,      // a positive finite double, a field of the depth mapping
    objectIds,         // a list of object ids, kept sorted and each once
    rows,              // a whole number of rows, at least 1
    lineSets,          // the list of LineSet (settings_io/line_sets_file.h)
  };

  std::string_view key;
  Kind kind;
  double DepthMapping::*mappingField = nullptr;                 // positiveReal
  std::vector<std::int32_t> SettingsModel::*objects = nullptr;  // objectIds
  std::optional<std::int32_t> SettingsModel::*rows = nullptr;   // rows
};

namespace host_settings {

using Kind = HostSetting::Kind;

inline constexpr HostSetting depthMapping{"depthMapping", Kind::depthMappingKind};
inline constexpr HostSetting depthScale{"depthScale", Kind::positiveReal, &DepthMapping::scale};
inline constexpr HostSetting depthReference{"depthReference", Kind::positiveReal,
                                            &DepthMapping::reference};
inline constexpr HostSetting depthLimit{"depthLimit", Kind::positiveReal, &DepthMapping::limit};
inline constexpr HostSetting smoothObjects{"smoothObjects", Kind::objectIds, nullptr,
                                           &SettingsModel::smoothObjects};
inline constexpr HostSetting softenedObjects{"softenedObjects", Kind::objectIds, nullptr,
                                             &SettingsModel::softenedObjects};
inline constexpr HostSetting referenceHeight{"referenceHeight", Kind::rows, nullptr, nullptr,
                                             &SettingsModel::referenceHeight};
inline constexpr HostSetting lineSets{"lineSets", Kind::lineSets};

// In the order settings files write them.
inline constexpr const HostSetting* all[] = {&depthMapping,   &depthScale,    &depthReference,
                                             &depthLimit,     &smoothObjects, &softenedObjects,
                                             &referenceHeight, &lineSets};

// The names of DepthMapping::Kind in settings files, in the order of its values.
inline constexpr std::string_view depthMappingNames[] = {"plain", "logarithmic"};

}  // namespace host_settings

// The kind that settings files call `name`, if there is one.
std::optional<DepthMapping::Kind> depthMappingKindNamed(std::string_view name);

// Whether a settings file of `settings` holds the setting: the depth mapping's keys only for a
// mapping that changes distances, and of those the reference only where it counts and the
// limit only when there is one; an object list and the line sets only when not empty; a
// number of rows only when there is one.
bool isWritten(const HostSetting& setting, const SettingsModel& settings);

// The setting's value in `settings`, as settings files write it (a mapping without a limit has
// an infinite one, which JSON writes as null, as it does no number of rows).
nlohmann::ordered_json hostSettingValue(const HostSetting& setting, const SettingsModel& settings);

// Whether `keys` hold one of the depth mapping's keys.
bool namesDepthMapping(const std::set<std::string>& keys);

}  // namespace inkhost
