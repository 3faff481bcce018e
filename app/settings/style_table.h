// The host's own description of the effect's styles and their parameters, in registry order:
// what settings files and --set are checked against. It must agree with the styles the
// plug-in registers; a test compares the two.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace inkhost {

struct StyleParameterInfo {
  std::string_view label;
  bool isInteger;
  double minimum;
  double maximum;
  double defaultValue;
};

struct StyleInfo {
  std::string_view name;
  std::span<const StyleParameterInfo> parameters;
};

std::span<const StyleInfo> styleTable();

// The index of the style called `name`, if there is one.
std::optional<std::int32_t> findStyle(std::string_view name);

// The index of the parameter labelled `label` in the style, if there is one.
std::optional<std::int32_t> findParameter(const StyleInfo& style, std::string_view label);

}  // namespace inkhost
