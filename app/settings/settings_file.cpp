#include "settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "settings/settings_json.h"
#include "settings/style_table.h"

namespace inkhost {
namespace {

using Json = nlohmann::ordered_json;

// Top-level real settings with the limits of their fields in the settings panel (float32).
struct RealSetting {
  const char* key;
  float SettingsModel::*field;
  float minimum;
  float maximum;
};

constexpr RealSetting kRealSettings[] = {
    {"depthThreshold", &SettingsModel::depthThreshold, 1e-10f, 9e18f},
    {"fadeNear", &SettingsModel::fadeNear, 1e-10f, 9e18f},
    {"fadeFar", &SettingsModel::fadeFar, 1e-10f, 9e18f},
    {"creaseClearRadius", &SettingsModel::creaseClearRadius, 1.0f, 10.0f},
    {"fitTolerance", &SettingsModel::fitTolerance, 0.01f, 1000.0f},
};
constexpr double kCreaseAngleMinimumDegrees = 1;
constexpr double kCreaseAngleMaximumDegrees = 9e18;
// The panel's limits of the stored angle, in float radians as the panel keeps them.
constexpr float kCreaseAngleMinimum =
    static_cast<float>(kCreaseAngleMinimumDegrees * kRadiansPerDegree);
constexpr float kCreaseAngleMaximum =
    static_cast<float>(kCreaseAngleMaximumDegrees * kRadiansPerDegree);
constexpr std::int32_t kMinChainLengthMinimum = 1;
constexpr std::int32_t kMinChainLengthMaximum = 50;

// Reads the values of one document, naming them in messages after `origin`.
class SettingsReader {
 public:
  SettingsReader(std::string origin, std::vector<std::string>& warnings)
      : origin_(std::move(origin)), warnings_(warnings) {}

  void applyDocument(SettingsModel& settings, const Json& document) const {
    if (!document.is_object()) fail("the settings must be a JSON object");
    for (const auto& [key, value] : document.items()) applyKey(settings, key, value);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw SettingsError(origin_ + ": " + message);
  }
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
    for (const RealSetting& real : kRealSettings) {
      if (key != real.key) continue;
      const float stored = readReal(value, name);
      checkRange(stored >= real.minimum && stored <= real.maximum, name, value, real.minimum,
                 real.maximum);
      settings.*real.field = stored;
      return;
    }
    if (key == "creaseAngle") {
      readReal(value, name);
      settings.creaseAngle = static_cast<float>(value.get<double>() * kRadiansPerDegree);
      checkRange(settings.creaseAngle >= kCreaseAngleMinimum &&
                     settings.creaseAngle <= kCreaseAngleMaximum,
                 name, value, kCreaseAngleMinimumDegrees, kCreaseAngleMaximumDegrees);
    } else if (key == "idChangeIsCrease") {
      if (!value.is_boolean()) fail(name + " must be true or false, not " + describe(value));
      settings.idChangeIsCrease = value.get<bool>();
    } else if (key == "minChainLength") {
      settings.minChainLength = readInteger(value, name);
      checkRange(settings.minChainLength >= kMinChainLengthMinimum &&
                     settings.minChainLength <= kMinChainLengthMaximum,
                 name, value, kMinChainLengthMinimum, kMinChainLengthMaximum);
    } else if (key == "silhouette") {
      applyLineKind(settings.silhouette, key, value);
    } else if (key == "crease") {
      applyLineKind(settings.crease, key, value);
    } else {
      fail("unknown key " + name);
    }
  }

  void applyLineKind(LineKindSettings& kind, const std::string& kindName,
                     const Json& object) const {
    const std::string name = "\"" + kindName + "\"";
    if (!object.is_object()) fail(name + " must be an object, not " + describe(object));
    if (object.contains("style")) {
      const Json& style = object["style"];
      if (!style.is_string())
        fail(name + ".\"style\" must be a style's name, not " + describe(style));
      const auto index = findStyle(style.get<std::string>());
      if (!index) {
        std::string known;
        for (const StyleInfo& info : styleTable()) {
          known += (known.empty() ? "" : ", ") + std::string(info.name);
        }
        fail("unknown style " + describe(style) + " for " + name + " (the styles are " + known +
             ")");
      }
      if (*index != kind.style) kind = LineKindSettings::defaultsOf(*index);
    }
    const StyleInfo& style = styleTable()[kind.style];
    for (const auto& [label, value] : object.items()) {
      if (label == "style") continue;
      const auto index = findParameter(style, label);
      const std::string parameterName = name + ".\"" + excerpt(label) + "\"";
      if (!index) {
        fail("unknown parameter \"" + excerpt(label) + "\" of style \"" + std::string(style.name) +
             "\" in " + name);
      }
      const StyleParameterInfo& parameter = style.parameters[*index];
      if (parameter.isInteger) {
        const std::int32_t stored = readInteger(value, parameterName);
        // An integer field's range is its limits rounded half up.
        const double minimum = std::trunc(parameter.minimum + 0.5);
        const double maximum = std::trunc(parameter.maximum + 0.5);
        checkRange(stored >= minimum && stored <= maximum, parameterName, value, minimum, maximum);
        kind.parameters[*index] = stored;
      } else {
        const float stored = readReal(value, parameterName);
        checkRange(stored >= static_cast<float>(parameter.minimum) &&
                       stored <= static_cast<float>(parameter.maximum),
                   parameterName, value, parameter.minimum, parameter.maximum);
        kind.parameters[*index] = stored;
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

Json lineKindJson(const LineKindSettings& kind) {
  const StyleInfo& style = styleTable()[kind.style];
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

std::string unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace

void applySettingsText(SettingsModel& settings, const std::string& text, const std::string& origin,
                       std::vector<std::string>& warnings) {
  SettingsJson document = readSettingsJson(text, origin);
  if (!document.value) throw SettingsError(origin + ": " + document.syntaxError);
  // Applied to a copy, so that a failing document leaves the settings as they were.
  SettingsModel updated = settings;
  std::vector<std::string> newWarnings;
  SettingsReader(origin, newWarnings).applyDocument(updated, *document.value);
  settings = std::move(updated);
  warnings.insert(warnings.end(), newWarnings.begin(), newWarnings.end());
}

void applySettingsFile(SettingsModel& settings, const std::string& path,
                       std::vector<std::string>& warnings) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    throw SettingsError(path + ": is a folder, not a settings file");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SettingsError(path + ": cannot open the settings file");
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw SettingsError(path + ": cannot read the settings file");
  applySettingsText(settings, text.str(), path, warnings);
}

void applySettingAssignment(SettingsModel& settings, const std::string& assignment,
                            std::vector<std::string>& warnings) {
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
  if (dot != std::string::npos && (head == "silhouette" || head == "crease")) {
    document[head] = Json::object();
    document[head][unquoted(key.substr(dot + 1))] = value;
  } else {
    document[unquoted(key)] = value;
  }
  SettingsModel updated = settings;
  std::vector<std::string> newWarnings;
  SettingsReader(origin, newWarnings).applyDocument(updated, document);
  settings = std::move(updated);
  warnings.insert(warnings.end(), newWarnings.begin(), newWarnings.end());
}

std::string formatSettings(const SettingsModel& settings) {
  Json document = Json::object();
  document["depthThreshold"] = realNumber(settings.depthThreshold);
  document["creaseAngle"] = degreesNumber(settings.creaseAngle);
  document["fadeNear"] = realNumber(settings.fadeNear);
  document["fadeFar"] = realNumber(settings.fadeFar);
  document["creaseClearRadius"] = realNumber(settings.creaseClearRadius);
  document["idChangeIsCrease"] = settings.idChangeIsCrease;
  document["minChainLength"] = settings.minChainLength;
  document["fitTolerance"] = realNumber(settings.fitTolerance);
  document["silhouette"] = lineKindJson(settings.silhouette);
  document["crease"] = lineKindJson(settings.crease);
  return document.dump(2) + "\n";
}

}  // namespace inkhost
