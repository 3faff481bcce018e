// The effect's settings as the host keeps them before they go into an effect instance's
// settings container: the values exactly as they will be stored (float32 reals, int32
// integers, the crease angle in radians).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "abi/settings_table.h"
#include "render/mapped_source.h"

namespace inkhost {

// An integer parameter holds an int32, a real one a float.
using ParameterValue = std::variant<std::int32_t, float>;

// An integer parameter's default and limits as the effect's parameter dialog takes them from
// the style table: rounded half up.
std::int32_t wholeParameterValue(double tableValue);

struct LineKindSettings {
  std::int32_t style = 0;                  // index into settings_table::styles
  std::vector<ParameterValue> parameters;  // one per parameter of the style, in its order

  // The style's defaults: integers as wholeParameterValue, reals as the nearest float.
  static LineKindSettings defaultsOf(std::int32_t style);

  friend bool operator==(const LineKindSettings&, const LineKindSettings&) = default;
};

struct InkColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const InkColour&, const InkColour&) = default;
};

// The objects and materials whose lines the host draws with styles and an ink of their own
// (line_sets/): the effect draws one pair of styles per frame, so the host runs it once for
// each pair the sets need and keeps of each run the ink of the set's own pixels.
struct LineSet {
  std::string name;                     // unique among the sets; names its outputs
  std::vector<std::int32_t> objects;    // object pass indices, sorted, each once
  std::vector<std::int32_t> materials;  // material pass indices, sorted, each once
  // None: the settings' own line kind.
  std::optional<LineKindSettings> silhouette;
  std::optional<LineKindSettings> crease;
  InkColour colour;  // black unless given
  bool visible = true;

  friend bool operator==(const LineSet&, const LineSet&) = default;
};

// A new effect instance's settings unless changed.
struct SettingsModel {
  float depthThreshold = storedDefault(inkridge::settings_table::depthThreshold);
  float creaseAngle = storedDefault(inkridge::settings_table::creaseAngle);  // radians
  float fadeNear = storedDefault(inkridge::settings_table::fadeNear);
  float fadeFar = storedDefault(inkridge::settings_table::fadeFar);
  float creaseClearRadius = storedDefault(inkridge::settings_table::creaseClearRadius);
  bool idChangeIsCrease = inkridge::settings_table::idChangeIsCrease.defaultValue;
  std::int32_t minChainLength = inkridge::settings_table::minChainLength.defaultValue;
  float fitTolerance = storedDefault(inkridge::settings_table::fitTolerance);
  LineKindSettings silhouette =
      LineKindSettings::defaultsOf(inkridge::settings_table::silhouette.defaultStyle);
  LineKindSettings crease =
      LineKindSettings::defaultsOf(inkridge::settings_table::crease.defaultStyle);
  // Applied by the host to the distances before the effect sees them; the distance settings
  // above (depthThreshold, fadeNear, fadeFar) are in its units. Not part of the container.
  DepthMapping depthMapping;
  // Ids of objects shaded smooth, sorted, each once: the host hands the effect one normal for
  // all their pixels, so that it marks no creases where they curve. The user's list (--fit
  // softens such objects instead). Not part of the container.
  std::vector<std::int32_t> smoothObjects;
  // Ids of objects shaded smooth that fold within a pixel or two, sorted, each once: the host
  // eases their normals toward their facing in each frame, so that their folds mark creases only
  // where they turn by about twice the crease angle (render/normal_easing.h). Not part of the
  // container.
  std::vector<std::int32_t> softenedObjects;
  // The height, in rows, at which the lengths in pixels above (those the settings table marks
  // as lengths) are meant: the host hands the effect each one scaled by the frame's height over
  // this one (settings_io/length_scaling.h), so that a drawing looks the same at every size.
  // None: they are handed over as they are, at every size. Not part of the container.
  std::optional<std::int32_t> referenceHeight;
  // Drawn by the host in runs of the effect, one per pair of styles; objects in no set take
  // the line kinds above, in black. Not part of the container.
  std::vector<LineSet> lineSets;

  // The host's part of the settings, which the effect's container does not hold.
  SampleMapping sampleMapping() const { return {depthMapping, smoothObjects, softenedObjects}; }
  void setSampleMapping(const SampleMapping& mapping) {
    depthMapping = mapping.depth;
    smoothObjects = mapping.smoothObjects;
    softenedObjects = mapping.softenedObjects;
  }

  friend bool operator==(const SettingsModel&, const SettingsModel&) = default;
};

// The table's top-level real and integer settings and where the model keeps them.
struct RealSettingField {
  const inkridge::settings_table::RealSetting& setting;
  float SettingsModel::*field;
};

inline constexpr RealSettingField kRealSettingFields[] = {
    {inkridge::settings_table::depthThreshold, &SettingsModel::depthThreshold},
    {inkridge::settings_table::creaseAngle, &SettingsModel::creaseAngle},
    {inkridge::settings_table::fadeNear, &SettingsModel::fadeNear},
    {inkridge::settings_table::fadeFar, &SettingsModel::fadeFar},
    {inkridge::settings_table::creaseClearRadius, &SettingsModel::creaseClearRadius},
    {inkridge::settings_table::fitTolerance, &SettingsModel::fitTolerance},
};

struct IntegerSettingField {
  const inkridge::settings_table::IntegerSetting& setting;
  std::int32_t SettingsModel::*field;
};

inline constexpr IntegerSettingField kIntegerSettingFields[] = {
    {inkridge::settings_table::minChainLength, &SettingsModel::minChainLength},
};

}  // namespace inkhost
