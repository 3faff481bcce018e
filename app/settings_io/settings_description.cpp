#include "settings_io/settings_description.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <variant>
#include <vector>

#include "abi/panel_gadgets.h"
#include "abi/settings_table.h"
#include "services/resource_service.h"
#include "settings_io/host_settings.h"
#include "settings_io/settings_model.h"

namespace inkhost {
namespace {

using Json = nlohmann::ordered_json;
namespace table = inkridge::settings_table;

using TableSetting = std::variant<const table::RealSetting*, const table::IntegerSetting*,
                                  const table::YesNoSetting*, const table::LineKindSetting*>;

constexpr TableSetting kTableSettings[] = {
    &table::depthThreshold, &table::creaseAngle,       &table::fadeNear,
    &table::fadeFar,        &table::creaseClearRadius, &table::idChangeIsCrease,
    &table::minChainLength, &table::fitTolerance,      &table::silhouette,
    &table::crease,
};

// Where the panel shows a gadget: the label before it (or its own text) and its group.
struct Placement {
  std::int32_t gadget;
  std::string label;
  std::string group;
};

void collectPlacements(const std::vector<LayoutItem>& items, const std::string& group,
                       std::vector<Placement>& into) {
  std::string label;
  for (const LayoutItem& item : items) {
    if (item.type == GadgetType::group) {
      collectPlacements(item.children, item.text, into);
      label.clear();
    } else if (item.type == GadgetType::label) {
      label = item.text;
    } else {
      into.push_back({item.id, item.text.empty() ? label : item.text, group});
      label.clear();
    }
  }
}

// Every key of an entry, so that a reader finds the same ones in each.
Json entry(std::string_view key, std::string_view kind) {
  Json out;
  out["key"] = key;
  out["label"] = nullptr;
  out["group"] = nullptr;
  out["kind"] = kind;
  out["unit"] = nullptr;
  out["default"] = nullptr;
  out["minimum"] = nullptr;
  out["maximum"] = nullptr;
  out["step"] = nullptr;
  out["length"] = false;
  out["choices"] = nullptr;
  return out;
}

Json styleNames() {
  Json names = Json::array();
  for (const table::Style& style : table::styles) names.push_back(style.name);
  return names;
}

Json pixelsOrNone(bool isLength) { return isLength ? Json("pixels") : Json(nullptr); }

// A real or integer setting, whose value is shown in `unit`.
template <class Setting>
Json numberEntry(const Setting& setting, std::string_view kind, Json unit) {
  Json out = entry(setting.key, kind);
  out["unit"] = std::move(unit);
  out["default"] = setting.defaultValue;
  out["minimum"] = setting.minimum;
  out["maximum"] = setting.maximum;
  out["step"] = setting.step;
  out["length"] = setting.isLength;
  return out;
}

Json describe(const table::RealSetting& setting) {
  return numberEntry(setting, "real",
                     setting.display == inkridge::kShowDistance  ? Json("distance")
                     : setting.display == inkridge::kShowDegrees ? Json("degrees")
                                                                 : pixelsOrNone(setting.isLength));
}

Json describe(const table::IntegerSetting& setting) {
  return numberEntry(setting, "integer", pixelsOrNone(setting.isLength));
}

Json describe(const table::YesNoSetting& setting) {
  Json out = entry(setting.key, "boolean");
  out["default"] = setting.defaultValue;
  return out;
}

Json describe(const table::LineKindSetting& setting) {
  Json out = entry(setting.key, "style");
  out["default"] = table::styles[setting.defaultStyle].name;
  out["choices"] = styleNames();
  return out;
}

// The id under which the container keeps the setting: a line kind's is that of its style.
template <class Setting>
std::int32_t containerId(const Setting& setting) {
  return setting.id;
}
std::int32_t containerId(const table::LineKindSetting& setting) { return setting.styleId; }

std::int32_t gadgetOf(const TableSetting& setting) {
  return std::visit(
      [](const auto* record) { return inkridge::panel_gadget::showing(containerId(*record)); },
      setting);
}

std::string_view keyOf(const TableSetting& setting) {
  return std::visit([](const auto* record) { return record->key; }, setting);
}

const TableSetting* shownBy(std::int32_t gadget) {
  for (const TableSetting& setting : kTableSettings) {
    if (gadgetOf(setting) == gadget) return &setting;
  }
  return nullptr;
}

// The effect's settings in the panel's order, each with the label and group it has there.
Json effectSettings(const DialogLayout& panel) {
  std::vector<Placement> placements;
  collectPlacements(panel.items, panel.title, placements);
  Json list = Json::array();
  for (const Placement& placement : placements) {
    const TableSetting* setting = shownBy(placement.gadget);
    if (setting == nullptr) continue;  // a button
    Json out = std::visit([](const auto* record) { return describe(*record); }, *setting);
    out["label"] = placement.label;
    out["group"] = placement.group;
    list.push_back(std::move(out));
  }
  for (const TableSetting& setting : kTableSettings) {
    const std::int32_t gadget = gadgetOf(setting);
    const bool shown = std::any_of(placements.begin(), placements.end(),
                                   [gadget](const Placement& p) { return p.gadget == gadget; });
    if (!shown) {
      throw std::runtime_error("the settings panel's layout has no gadget " +
                               std::to_string(gadget) + " for \"" + std::string(keyOf(setting)) +
                               "\"");
    }
  }
  return list;
}

Json describe(const table::Style& style, const table::StyleParameter& parameter) {
  Json out = entry(parameter.label, parameter.isInteger ? "integer" : "real");
  out["label"] = parameter.label;
  out["group"] = style.name;
  out["unit"] = pixelsOrNone(parameter.isLength);
  if (parameter.isInteger) {
    out["default"] = wholeParameterValue(parameter.defaultValue);
    out["minimum"] = wholeParameterValue(parameter.minimum);
    out["maximum"] = wholeParameterValue(parameter.maximum);
    out["step"] = wholeParameterValue(table::kParameterStep);
  } else {
    out["default"] = parameter.defaultValue;
    out["minimum"] = parameter.minimum;
    out["maximum"] = parameter.maximum;
    out["step"] = table::kParameterStep;
  }
  out["length"] = parameter.isLength;
  return out;
}

Json styles() {
  Json list = Json::array();
  for (const table::Style& style : table::styles) {
    Json parameters = Json::array();
    for (const table::StyleParameter& parameter : style.parameters) {
      parameters.push_back(describe(style, parameter));
    }
    list.push_back({{"name", style.name}, {"parameters", std::move(parameters)}});
  }
  return list;
}

std::string_view kindName(HostSetting::Kind kind) {
  switch (kind) {
    case HostSetting::Kind::depthMappingKind:
      return "choice";
    case HostSetting::Kind::positiveReal:
      return "positive real";
    case HostSetting::Kind::objectIds:
      return "object ids";
    case HostSetting::Kind::rows:
      return "integer";
    case HostSetting::Kind::lineSets:
      return "line sets";
  }
  return "";
}

Json hostSettings() {
  Json list = Json::array();
  for (const HostSetting* setting : host_settings::all) {
    Json out = entry(setting->key, kindName(setting->kind));
    out["default"] = hostSettingValue(*setting, SettingsModel{});
    if (setting->kind == HostSetting::Kind::rows) {
      out["unit"] = "rows";
      out["minimum"] = 1;
      out["step"] = 1;
    }
    if (setting->kind == HostSetting::Kind::depthMappingKind) {
      out["choices"] = Json::array();
      for (const std::string_view name : host_settings::depthMappingNames) {
        out["choices"].push_back(name);
      }
    }
    list.push_back(std::move(out));
  }
  return list;
}

}  // namespace

std::string describeSettings(const DialogLayout& panel) {
  Json description;
  description["settings"] = effectSettings(panel);
  description["styles"] = styles();
  description["hostSettings"] = hostSettings();
  return description.dump(2) + "\n";
}

std::string describeSettingsOfPlugin(const std::filesystem::path& pluginPath) {
  const std::filesystem::path location = resourceLocation(pluginPath);
  const ResourceData resource = readResourceFolder(location);
  const auto panel = resource.layouts.find(inkridge::panel_gadget::layout);
  if (panel == resource.layouts.end()) {
    throw std::runtime_error(location.string() + ": the plug-in's resource has no settings panel");
  }
  return describeSettings(panel->second);
}

}  // namespace inkhost
