#include "settings_io/styles_listing.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "abi/settings_table.h"

namespace inkhost {
namespace {

using inkridge::settings_table::Style;
using inkridge::settings_table::StyleParameter;
using inkridge::settings_table::styles;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string listStyles() {
  std::size_t labelWidth = 0;
  for (const Style& style : styles) {
    for (const StyleParameter& parameter : style.parameters) {
      labelWidth = std::max(labelWidth, parameter.label.size());
    }
  }
  std::string text;
  for (std::size_t i = 0; i < std::size(styles); ++i) {
    const Style& style = styles[i];
    text += (i > 0 ? "\n" : "") + std::string("\"") + std::string(style.name) + "\"\n";
    for (const StyleParameter& parameter : style.parameters) {
      const std::string kind = parameter.isInteger ? "integer" : "real";
      text += "  " + padded("\"" + std::string(parameter.label) + "\"", labelWidth + 3) +
              padded(kind, 8) +
              padded(number(parameter.minimum) + " to " + number(parameter.maximum), 14) +
              "default " + number(parameter.defaultValue) + "\n";
    }
  }
  return text;
}

std::string listStylesJson() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Style& style : styles) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const StyleParameter& parameter : style.parameters) {
      nlohmann::ordered_json entry;
      entry["name"] = parameter.label;
      entry["kind"] = parameter.isInteger ? "integer" : "real";
      if (parameter.isInteger) {
        entry["minimum"] = static_cast<std::int64_t>(parameter.minimum);
        entry["maximum"] = static_cast<std::int64_t>(parameter.maximum);
        entry["default"] = static_cast<std::int64_t>(parameter.defaultValue);
      } else {
        entry["minimum"] = parameter.minimum;
        entry["maximum"] = parameter.maximum;
        entry["default"] = parameter.defaultValue;
      }
      parameters.push_back(std::move(entry));
    }
    list.push_back({{"name", style.name}, {"parameters", std::move(parameters)}});
  }
  return list.dump(2) + "\n";
}

}  // namespace inkhost
