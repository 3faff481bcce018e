#include "settings/style_table.h"

#include <array>

namespace inkhost {
namespace {

constexpr std::array<StyleParameterInfo, 3> kPen{{
    {"Supersampling", true, 1, 4, 2},
    {"Radius", false, 0, 100, 0.7},
    {"Depth->Radius", true, 0, 100, 50},
}};

constexpr std::array<StyleParameterInfo, 8> kInkBrush{{
    {"Supersampling", true, 1, 4, 2},
    {"Number of Hairs", true, 1, 20, 3},
    {"Distance of Hairs", false, 0, 100, 1},
    {"Radius of Hairs", false, 0, 100, 0.7},
    {"Irregularity of Distance", true, 0, 100, 10},
    {"Irregularity of Radius", true, 0, 100, 10},
    {"Depth->Hair Distance", true, 0, 100, 50},
    {"Fade Out", true, 0, 100, 50},
}};

constexpr std::array<StyleParameterInfo, 7> kWiggleLines{{
    {"Supersampling", true, 1, 4, 2},
    {"Number of Lines", true, 1, 20, 3},
    {"Radius", false, 0, 100, 0.7},
    {"Depth->Radius", true, 0, 100, 50},
    {"Amount", false, 0, 1000, 50},
    {"Wavelength", false, 0.1, 1000, 50},
    {"Frame-to-Frame Variation", true, 0, 100, 50},
}};

constexpr std::array<StyleParameterInfo, 6> kPencil{{
    {"Supersampling", true, 1, 4, 1},
    {"Radius", false, 0, 100, 2},
    {"Pressure", true, 0, 100, 40},
    {"Paper Structure Size", false, 0.01, 50, 2},
    {"Depth->Radius", true, 0, 100, 50},
    {"Depth->Pressure", true, 0, 100, 20},
}};

constexpr std::array<StyleInfo, 4> kStyles{{
    {"Pen", kPen},
    {"Ink Brush", kInkBrush},
    {"Wiggle Lines", kWiggleLines},
    {"Pencil", kPencil},
}};

}  // namespace

std::span<const StyleInfo> styleTable() { return kStyles; }

std::optional<std::int32_t> findStyle(std::string_view name) {
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    if (kStyles[i].name == name) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

std::optional<std::int32_t> findParameter(const StyleInfo& style, std::string_view label) {
  for (std::size_t i = 0; i < style.parameters.size(); ++i) {
    if (style.parameters[i].label == label) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace inkhost
