#include "settings_io/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "abi/settings_table.h"
#include "settings_io/host_settings.h"
#include "settings_io/line_sets_file.h"
#include "settings_io/settings_json.h"

namespace inkhost {
namespace {

using Json = nlohmann::ordered_json;
using inkridge::kRadiansPerDegree;
using inkridge::settings_table::Style;
using inkridge::settings_table::StyleParameter;
namespace table = inkridge::settings_table;

// Reads the values of one document, naming them in messages after `origin`.
class SettingsReader : public SettingsValueReader {
 public:
  SettingsReader(std::string origin, std::vector<std::string>& warnings)
      : origin_(std::move(origin)), warnings_(warnings) {}

  void applyDocument(SettingsModel& settings, const Json& document,
                     std::set<std::string>& keysSet) const {
    if (!document.is_object()) fail("the settings must be a JSON object");
    for (const auto& [key, value] : document.items()) {
      // Last: a set's line kinds start from the document's own.
      if (key == host_settings::lineSets.key) continue;
      applyKey(settings, key, value);
      keysSet.insert(key);
    }
    const std::string lineSets(host_settings::lineSets.key);
    if (document.contains(lineSets)) {
      applyKey(settings, lineSets, document[lineSets]);
      keysSet.insert(lineSets);
    }
  }

  [[noreturn]] void fail(const std::string& message) const override {
    throw SettingsError(origin_ + ": " + message);
  }

 private:
  void warn(const std::string& message) const { warnings_.push_back(origin_ + ": " + message); }

  static std::string describe(const Json& value) {
    return excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  }

  float readReal(const Json& value, const std::string& name) const {
    if (!value.is_number()) fail(name + " must be a number, not " + describe(value));
    const double number = value.get<double>();
    // From here on the nearest float is infinity, which no settings file could spell again.
    constexpr double kFloatOverflow = 0x1.ffffffp+127;
    if (std::fabs(number) >= kFloatOverflow) {
      fail(name + " = " + describe(value) + " is too large to be stored");
    }
    return static_cast<float>(number);
  }

  std::int32_t readInteger(const Json& value, const std::string& name) const {
    if (!value.is_number_integer()) fail(name + " must be an integer, not " + describe(value));
    const bool fits =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <=
                  static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
            : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                  value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) fail(name + " = " + describe(value) + " is not a 32-bit integer");
    return static_cast<std::int32_t>(value.get<std::int64_t>());
  }

  void checkRange(bool inside, const std::string& name, const Json& value, double minimum,
                  double maximum) const {
    if (inside) return;
    std::ostringstream message;
    message << name << " = " << describe(value) << " is outside the panel's range " << minimum
            << " to " << maximum << "; kept";
    warn(message.str());
  }

  void applyKey(SettingsModel& settings, const std::string& key, const Json& value) const {
    const std::string name = "\"" + excerpt(key) + "\"";
    for (const auto& [setting, field] : kRealSettingFields) {
      if (key != setting.key) continue;
      readReal(value, name);  // refuses what is no number or too large for a float
      // Stored as the panel would store it (degrees turned into radians from the full double),
      // and checked against the panel's limits in that same unit.
      const float stored = table::stored(setting, value.get<double>());
      checkRange(stored >= table::stored(setting, setting.minimum) &&
                     stored <= table::stored(setting, setting.maximum),
                 name, value, setting.minimum, setting.maximum);
      settings.*field = stored;
      return;
    }
    if (key == table::idChangeIsCrease.key) {
      if (!value.is_boolean()) fail(name + " must be true or false, not " + describe(value));
      settings.idChangeIsCrease = value.get<bool>();
    } else if (key == table::minChainLength.key) {
      settings.minChainLength = readInteger(value, name);
      checkRange(settings.minChainLength >= table::minChainLength.minimum &&
                     settings.minChainLength <= table::minChainLength.maximum,
                 name, value, table::minChainLength.minimum, table::minChainLength.maximum);
    } else if (key == table::silhouette.key) {
      applyLineKind(settings.silhouette, name, value);
    } else if (key == table::crease.key) {
      applyLineKind(settings.crease, name, value);
    } else if (!applyHostSetting(settings, key, name, value)) {
      fail("unknown key " + name);
    }
  }

  // False when `key` is none of the host's settings.
  bool applyHostSetting(SettingsModel& settings, const std::string& key, const std::string& name,
                        const Json& value) const {
    const auto found =
        std::find_if(std::begin(host_settings::all), std::end(host_settings::all),
                     [&key](const HostSetting* setting) { return setting->key == key; });
    if (found == std::end(host_settings::all)) return false;
    const HostSetting& setting = **found;
    switch (setting.kind) {
      case HostSetting::Kind::depthMappingKind:
        applyDepthMappingKind(settings.depthMapping, name, value);
        break;
      case HostSetting::Kind::positiveReal:
        settings.depthMapping.*setting.mappingField = readPositive(value, name);
        break;
      case HostSetting::Kind::objectIds:
        settings.*setting.objects = readObjectIds(value, name);
        break;
      case HostSetting::Kind::rows:
        settings.*setting.rows = readRows(value, name);
        break;
      case HostSetting::Kind::lineSets:
        settings.lineSets = readLineSets(value, name, settings, *this);
        break;
    }
    return true;
  }

  std::int32_t readRows(const Json& value, const std::string& name) const {
    const std::int32_t rows = readInteger(value, name);
    if (rows < 1) fail(name + " = " + describe(value) + " must be at least 1 row");
    return rows;
  }

  void applyDepthMappingKind(DepthMapping& mapping, const std::string& name,
                             const Json& value) const {
    const auto kind =
        value.is_string() ? depthMappingKindNamed(value.get<std::string>()) : std::nullopt;
    if (!kind) {
      const auto& names = host_settings::depthMappingNames;
      fail(name + " must be \"" + std::string(names[0]) + "\" or \"" + std::string(names[1]) +
           "\", not " + describe(value));
    }
    mapping.kind = *kind;
  }

  // A list of object ids, kept sorted and each once.
  std::vector<std::int32_t> readObjectIds(const Json& value,
                                          const std::string& name) const override {
    if (!value.is_array()) fail(name + " must be a list of object ids, not " + describe(value));
    std::vector<std::int32_t> ids;
    for (const Json& id : value) ids.push_back(readInteger(id, name));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  }

  // A factor or a distance of the depth mapping: any positive finite double.
  double readPositive(const Json& value, const std::string& name) const {
    if (!value.is_number()) fail(name + " must be a number, not " + describe(value));
    const double number = value.get<double>();
    if (!(number > 0) || !std::isfinite(number)) {
      fail(name + " = " + describe(value) + " must be a positive number");
    }
    return number;
  }

  void applyLineKind(LineKindSettings& kind, const std::string& name,
                     const Json& object) const override {
    if (!object.is_object()) fail(name + " must be an object, not " + describe(object));
    if (object.contains("style")) {
      const Json& style = object["style"];
      if (!style.is_string())
        fail(name + ".\"style\" must be a style's name, not " + describe(style));
      const auto index = table::findStyle(style.get<std::string>());
      if (!index) {
        std::string known;
        for (const Style& info : table::styles) {
          known += (known.empty() ? "" : ", ") + std::string(info.name);
        }
        fail("unknown style " + describe(style) + " for " + name + " (the styles are " + known +
             ")");
      }
      if (*index != kind.style) kind = LineKindSettings::defaultsOf(*index);
    }
    const Style& style = table::styles[kind.style];
    for (const auto& [label, value] : object.items()) {
      if (label == "style") continue;
      const StyleParameter* parameter = table::findParameter(style, label);
      const std::string parameterName = name + ".\"" + excerpt(label) + "\"";
      if (parameter == nullptr) {
        fail("unknown parameter \"" + excerpt(label) + "\" of style \"" + std::string(style.name) +
             "\" in " + name);
      }
      if (parameter->isInteger) {
        const std::int32_t stored = readInteger(value, parameterName);
        const std::int32_t minimum = wholeParameterValue(parameter->minimum);
        const std::int32_t maximum = wholeParameterValue(parameter->maximum);
        checkRange(stored >= minimum && stored <= maximum, parameterName, value, minimum, maximum);
        kind.parameters[parameter->index] = stored;
      } else {
        const float stored = readReal(value, parameterName);
        checkRange(stored >= static_cast<float>(parameter->minimum) &&
                       stored <= static_cast<float>(parameter->maximum),
                   parameterName, value, parameter->minimum, parameter->maximum);
        kind.parameters[parameter->index] = stored;
      }
    }
  }

  std::string origin_;
  std::vector<std::string>& warnings_;
};

// The shortest decimal that reads back as the same float, as a JSON number.
Json realNumber(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return Json(std::strtod(std::string(text, end).c_str(), nullptr));
}

// The shortest number of degrees that is stored as this angle again.
Json degreesNumber(float radians) {
  const double degrees = radians / kRadiansPerDegree;
  for (int precision = 1; precision <= 17; ++precision) {
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::general, precision).ptr;
    const double candidate = std::strtod(std::string(text, end).c_str(), nullptr);
    if (static_cast<float>(candidate * kRadiansPerDegree) == radians) return Json(candidate);
  }
  return Json(degrees);
}

}  // namespace

Json lineKindJson(const LineKindSettings& kind) {
  const Style& style = table::styles[kind.style];
  Json object = Json::object();
  object["style"] = std::string(style.name);
  for (std::size_t i = 0; i < style.parameters.size(); ++i) {
    const std::string label(style.parameters[i].label);
    if (const auto* integer = std::get_if<std::int32_t>(&kind.parameters[i])) {
      object[label] = *integer;
    } else {
      object[label] = realNumber(std::get<float>(kind.parameters[i]));
    }
  }
  return object;
}

namespace {

// Applied to a copy, so that a failing document leaves the settings (and keysSet) as they
// were.
void applyDocument(SettingsModel& settings, const Json& document, const std::string& origin,
                   std::vector<std::string>& warnings, std::set<std::string>* keysSet) {
  SettingsModel updated = settings;
  std::vector<std::string> newWarnings;
  std::set<std::string> newKeys;
  SettingsReader(origin, newWarnings).applyDocument(updated, document, newKeys);
  settings = std::move(updated);
  warnings.insert(warnings.end(), newWarnings.begin(), newWarnings.end());
  if (keysSet) keysSet->insert(newKeys.begin(), newKeys.end());
}

std::string unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace

void applySettingsText(SettingsModel& settings, const std::string& text, const std::string& origin,
                       std::vector<std::string>& warnings, std::set<std::string>* keysSet) {
  SettingsJson document = readSettingsJson(text, origin);
  if (!document.value) throw SettingsError(origin + ": " + document.syntaxError);
  applyDocument(settings, *document.value, origin, warnings, keysSet);
}

void applySettingsFile(SettingsModel& settings, const std::string& path,
                       std::vector<std::string>& warnings, std::set<std::string>* keysSet) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    throw SettingsError(path + ": is a folder, not a settings file");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SettingsError(path + ": cannot open the settings file");
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw SettingsError(path + ": cannot read the settings file");
  applySettingsText(settings, text.str(), path, warnings, keysSet);
}

void applySettingAssignment(SettingsModel& settings, const std::string& assignment,
                            std::vector<std::string>& warnings, std::set<std::string>* keysSet) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw SettingsError("--set " + excerpt(assignment) + ": expected KEY=VALUE");
  }
  const std::string key = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  const std::string origin = "--set " + excerpt(key) + "=" + excerpt(text);
  // A value that is no JSON is the text itself.
  SettingsJson parsed = readSettingsJson(text, origin);
  Json value = parsed.value ? std::move(*parsed.value) : Json(text);

  Json document = Json::object();
  const std::size_t dot = key.find('.');
  const std::string head = key.substr(0, dot);
  if (dot != std::string::npos && (head == table::silhouette.key || head == table::crease.key)) {
    document[head] = Json::object();
    document[head][unquoted(key.substr(dot + 1))] = value;
  } else {
    document[unquoted(key)] = value;
  }
  applyDocument(settings, document, origin, warnings, keysSet);
}

std::string formatSettings(const SettingsModel& settings) {
  Json document = Json::object();
  document[table::depthThreshold.key] = realNumber(settings.depthThreshold);
  document[table::creaseAngle.key] = degreesNumber(settings.creaseAngle);
  document[table::fadeNear.key] = realNumber(settings.fadeNear);
  document[table::fadeFar.key] = realNumber(settings.fadeFar);
  document[table::creaseClearRadius.key] = realNumber(settings.creaseClearRadius);
  document[table::idChangeIsCrease.key] = settings.idChangeIsCrease;
  document[table::minChainLength.key] = settings.minChainLength;
  document[table::fitTolerance.key] = realNumber(settings.fitTolerance);
  document[table::silhouette.key] = lineKindJson(settings.silhouette);
  document[table::crease.key] = lineKindJson(settings.crease);
  for (const HostSetting* setting : host_settings::all) {
    if (isWritten(*setting, settings)) {
      document[std::string(setting->key)] = hostSettingValue(*setting, settings);
    }
  }
  return document.dump(2) + "\n";
}

}  // namespace inkhost
