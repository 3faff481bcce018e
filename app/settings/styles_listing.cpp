#include "settings/styles_listing.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace inkhost
