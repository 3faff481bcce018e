// What the effect's settings are, written once for both halves: each top-level setting's key
// in settings files, its id in the settings container, the settings panel's range and step,
// the value of a new instance and whether it is a length in pixels; each style's name and its
// parameters (label, kind, range, default, whether a length) in storage order. The effect builds
// its styles, defaults and panel from these tables; the host checks, lists and writes settings by
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "abi/dialog_functions.h"
#include "abi/settings_ids.h"

namespace inkridge::settings_table {

// Ends the row of a setting or parameter that is a length in pixels of the picture (a radius,
// a tolerance, a wavelength), which a picture drawn larger would need larger too; counts,
// shares, angles and scene distances are not.
inline constexpr bool kLengthInPixels = true;

// A real setting, stored as a float. A degrees setting is stored in radians but shown, and
// written in settings files, in degrees; its range, step and default here are in degrees.
struct RealSetting {
  std::string_view key;
  std::int32_t id;
  RealDisplay display;
  double minimum;
  double maximum;
  double step;
  double defaultValue;
  bool isLength = false;
};

// The stored form of `shown`, a value of the setting in the unit it is shown in.
constexpr float stored(const RealSetting& setting, double shown) {
  return static_cast<float>(setting.display == kShowDegrees ? shown * kRadiansPerDegree : shown);
}

constexpr float storedDefault(const RealSetting& setting) {
  return stored(setting, setting.defaultValue);
}

struct IntegerSetting {
  std::string_view key;
  std::int32_t id;
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t step;
  std::int32_t defaultValue;
  bool isLength = false;
};

struct YesNoSetting {
  std::string_view key;
  std::int32_t id;
  bool defaultValue;
};

// A line kind: the index of its style, and a sub-container with that style's parameters.
struct LineKindSetting {
  std::string_view key;
  std::int32_t styleId;
  std::int32_t parametersId;
  std::int32_t defaultStyle;
};

inline constexpr RealSetting depthThreshold{
    "depthThreshold", settings_id::depthThreshold, kShowDistance, 1e-10, 9e18, 1, 10};
inline constexpr RealSetting creaseAngle{
    "creaseAngle", settings_id::creaseAngle, kShowDegrees, 1, 9e18, 1, 20};
inline constexpr RealSetting fadeNear{
    "fadeNear", settings_id::fadeNear, kShowDistance, 1e-10, 9e18, 1, 10};
inline constexpr RealSetting fadeFar{"fadeFar", settings_id::fadeFar, kShowDistance, 1e-10, 9e18, 1,
                                     1000};
inline constexpr RealSetting creaseClearRadius{
    "creaseClearRadius", settings_id::creaseClearRadius, kShowPlain, 1, 10, 1, 5, kLengthInPixels};
inline constexpr RealSetting fitTolerance{
    "fitTolerance", settings_id::fitTolerance, kShowPlain, 0.01, 1000, 1, 1, kLengthInPixels};

inline constexpr YesNoSetting idChangeIsCrease{"idChangeIsCrease", settings_id::idChangeIsCrease,
                                               false};
inline constexpr IntegerSetting minChainLength{
    "minChainLength", settings_id::minChainLength, 1, 50, 1, 5, kLengthInPixels};

inline constexpr LineKindSetting silhouette{"silhouette", settings_id::silhouetteStyle,
                                            settings_id::silhouetteParameters, 0};
inline constexpr LineKindSetting crease{"crease", settings_id::creaseStyle,
                                        settings_id::creaseParameters, 0};

// One parameter of a style. `index` is its place in the style's list, which gives its id in a
// parameter sub-container; an integer parameter's default is whole.
struct StyleParameter {
  std::int32_t index;
  std::string_view label;
  bool isInteger;
  double minimum;
  double maximum;
  double defaultValue;
  bool isLength = false;
};

// The parameter dialog's step for every parameter, integer or real.
inline constexpr double kParameterStep = 1;

constexpr std::int32_t parameterId(const StyleParameter& parameter) {
  return parameter.isInteger ? settings_id::integerParameter(parameter.index)
                             : settings_id::realParameter(parameter.index);
}

struct Style {
  std::string_view name;
  std::span<const StyleParameter> parameters;
};

// Whether every parameter's index is its place in the list, so that the names of a style's
// parameter enum are their places.
template <std::size_t N>
consteval bool inIndexOrder(const StyleParameter (&parameters)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (parameters[i].index != static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

namespace pen {
enum Parameter : std::int32_t { kSupersampling, kRadius, kDepthToRadius };
inline constexpr StyleParameter parameters[] = {
    {kSupersampling, "Supersampling", true, 1, 4, 2},
    {kRadius, "Radius", false, 0, 100, 0.7, kLengthInPixels},
    {kDepthToRadius, "Depth->Radius", true, 0, 100, 50},
};
static_assert(inIndexOrder(parameters));
inline constexpr Style style{"Pen", parameters};
}  // namespace pen

namespace ink_brush {
enum Parameter : std::int32_t {
  kSupersampling,
  kNumberOfHairs,
  kDistanceOfHairs,
  kRadiusOfHairs,
  kIrregularityOfDistance,
  kIrregularityOfRadius,
  kDepthToHairDistance,
  kFadeOut,
};
inline constexpr StyleParameter parameters[] = {
    {kSupersampling, "Supersampling", true, 1, 4, 2},
    {kNumberOfHairs, "Number of Hairs", true, 1, 20, 3},
    {kDistanceOfHairs, "Distance of Hairs", false, 0, 100, 1, kLengthInPixels},
    {kRadiusOfHairs, "Radius of Hairs", false, 0, 100, 0.7, kLengthInPixels},
    {kIrregularityOfDistance, "Irregularity of Distance", true, 0, 100, 10},
    {kIrregularityOfRadius, "Irregularity of Radius", true, 0, 100, 10},
    {kDepthToHairDistance, "Depth->Hair Distance", true, 0, 100, 50},
    {kFadeOut, "Fade Out", true, 0, 100, 50},
};
static_assert(inIndexOrder(parameters));
inline constexpr Style style{"Ink Brush", parameters};
}  // namespace ink_brush

namespace wiggle_lines {
enum Parameter : std::int32_t {
  kSupersampling,
  kNumberOfLines,
  kRadius,
  kDepthToRadius,
  kAmount,
  kWavelength,
  kFrameToFrameVariation,
};
inline constexpr StyleParameter parameters[] = {
    {kSupersampling, "Supersampling", true, 1, 4, 2},
    {kNumberOfLines, "Number of Lines", true, 1, 20, 3},
    {kRadius, "Radius", false, 0, 100, 0.7, kLengthInPixels},
    {kDepthToRadius, "Depth->Radius", true, 0, 100, 50},
    {kAmount, "Amount", false, 0, 1000, 50, kLengthInPixels},
    {kWavelength, "Wavelength", false, 0.1, 1000, 50, kLengthInPixels},
    {kFrameToFrameVariation, "Frame-to-Frame Variation", true, 0, 100, 50},
};
static_assert(inIndexOrder(parameters));
inline constexpr Style style{"Wiggle Lines", parameters};
}  // namespace wiggle_lines

namespace pencil {
enum Parameter : std::int32_t {
  kSupersampling,
  kRadius,
  kPressure,
  kPaperStructureSize,
  kDepthToRadius,
  kDepthToPressure,
};
inline constexpr StyleParameter parameters[] = {
    {kSupersampling, "Supersampling", true, 1, 4, 1},
    {kRadius, "Radius", false, 0, 100, 2, kLengthInPixels},
    {kPressure, "Pressure", true, 0, 100, 40},
    {kPaperStructureSize, "Paper Structure Size", false, 0.01, 50, 2, kLengthInPixels},
    {kDepthToRadius, "Depth->Radius", true, 0, 100, 50},
    {kDepthToPressure, "Depth->Pressure", true, 0, 100, 20},
};
static_assert(inIndexOrder(parameters));
inline constexpr Style style{"Pencil", parameters};
}  // namespace pencil

// The styles by index, the value a line kind's style setting holds.
enum StyleIndex : std::int32_t { kPen, kInkBrush, kWiggleLines, kPencil };
inline constexpr Style styles[] = {pen::style, ink_brush::style, wiggle_lines::style,
                                   pencil::style};
inline constexpr std::int32_t kStyleCount = static_cast<std::int32_t>(std::size(styles));

// Every style's first parameter is its "Supersampling", which the drawing framework reads.
inline constexpr std::int32_t kSupersamplingParameter = 0;

consteval bool everyStyleStartsWithSupersampling() {
  for (const Style& style : styles) {
    if (style.parameters.empty() ||
        style.parameters[kSupersamplingParameter].label != "Supersampling" ||
        !style.parameters[kSupersamplingParameter].isInteger) {
      return false;
    }
  }
  return true;
}
static_assert(everyStyleStartsWithSupersampling());

// The index of the style called `name`, if there is one.
constexpr std::optional<std::int32_t> findStyle(std::string_view name) {
  for (std::int32_t i = 0; i < kStyleCount; ++i) {
    if (styles[i].name == name) return i;
  }
  return std::nullopt;
}

// The parameter of `style` labelled `label`, if there is one.
constexpr const StyleParameter* findParameter(const Style& style, std::string_view label) {
  for (const StyleParameter& parameter : style.parameters) {
    if (parameter.label == label) return &parameter;
  }
  return nullptr;
}

}  // namespace inkridge::settings_table
