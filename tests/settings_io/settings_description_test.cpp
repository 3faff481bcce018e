#include "settings_io/settings_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "abi/panel_gadgets.h"
#include "services/resource_service.h"
#include "settings_io/settings_file.h"

namespace inkhost {
namespace {

using Json = nlohmann::json;

DialogLayout layoutOf(const std::string& resourceText) {
  ResourceData data;
  parseResource(resourceText, "test.res", data);
  return data.layouts.at(inkridge::panel_gadget::layout);
}

Json effectDescription() {
  const ResourceData data = readResourceFolder(INKRIDGE_RESOURCE_DIR);
  return Json::parse(describeSettings(data.layouts.at(inkridge::panel_gadget::layout)));
}

const Json& entryOf(const Json& list, const std::string& key) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&key](const Json& entry) { return entry.at("key") == key; });
  if (found == list.end()) throw std::runtime_error("no entry " + key);
  return *found;
}

// A panel whose labels come before their fields or are their own, in groups and outside.
constexpr const char* kPanel = R"(
layout 10001 "Panel"
  group "Distances" 2
    label "Jump"
    real 10002
    label "Near"
    real 10008
    real 10009
    button 10010 "Edit..."
    group "Inner" 1
      label "Angle"
      real 10003
    end
  end
  check 10005 "Ids Are Creases"
  label "Radius"
  real 10004
  label "Shortest"
  integer 10007
  label "Tolerance"
  real 10006
  label "Lines"
  popup 10011
  popup 10015
end
)";

TEST(SettingsDescription, LabelsAndGroupsAndOrderAreThePanelsOwn) {
  const Json settings = Json::parse(describeSettings(layoutOf(kPanel))).at("settings");
  const struct {
    const char* key;
    const char* label;
    const char* group;
  } expected[] = {
      {"depthThreshold", "Jump", "Distances"},
      {"fadeNear", "Near", "Distances"},
      {"fadeFar", "", "Distances"},  // the label before it belongs to fadeNear
      {"creaseAngle", "Angle", "Inner"},
      {"idChangeIsCrease", "Ids Are Creases", "Panel"},
      {"creaseClearRadius", "Radius", "Panel"},
      {"minChainLength", "Shortest", "Panel"},
      {"fitTolerance", "Tolerance", "Panel"},
      {"silhouette", "Lines", "Panel"},
      {"crease", "", "Panel"},
  };
  ASSERT_EQ(settings.size(), std::size(expected)) << settings.dump(1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(settings[i].at("key"), expected[i].key);
    EXPECT_EQ(settings[i].at("label"), expected[i].label) << expected[i].key;
    EXPECT_EQ(settings[i].at("group"), expected[i].group) << expected[i].key;
  }
}

TEST(SettingsDescription, APanelWithoutASettingsFieldIsRefused) {
  std::string panel = kPanel;
  panel.erase(panel.find("    real 10009\n"), std::string("    real 10009\n").size());
  try {
    describeSettings(layoutOf(panel));
    FAIL() << "a panel without fadeFar was described";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("10009 for \"fadeFar\""), std::string::npos)
        << error.what();
  }
}

TEST(SettingsDescription, TheEffectsPanelLabelsEverySetting) {
  const Json description = effectDescription();
  for (const Json& entry : description.at("settings")) {
    EXPECT_NE(entry.at("label"), "") << entry.at("key");
    EXPECT_NE(entry.at("group"), "") << entry.at("key");
  }
}

// The warnings of a settings file that sets one value: at the top level, or of `style`.
std::vector<std::string> warningsOf(const std::string& key, const Json& value,
                                    const std::string& style = "") {
  Json document;
  if (style.empty()) {
    document[key] = value;
  } else {
    document["silhouette"] = {{"style", style}, {key, value}};
  }
  SettingsModel settings;
  std::vector<std::string> warnings;
  applySettingsText(settings, document.dump(), "test.json", warnings);
  return warnings;
}

// Values at the described limits are taken without a word, values beyond them with a warning.
void expectRangeOf(const Json& entry, const std::string& style = "") {
  const std::string key = entry.at("key");
  const Json& minimum = entry.at("minimum");
  const Json& maximum = entry.at("maximum");
  EXPECT_EQ(warningsOf(key, minimum, style), std::vector<std::string>{}) << key;
  EXPECT_EQ(warningsOf(key, maximum, style), std::vector<std::string>{}) << key;
  if (entry.at("kind") == "integer") {
    EXPECT_EQ(warningsOf(key, minimum.get<std::int64_t>() - 1, style).size(), 1u) << key;
    EXPECT_EQ(warningsOf(key, maximum.get<std::int64_t>() + 1, style).size(), 1u) << key;
  } else {
    // Far enough beyond to be another float, in degrees as in radians.
    const double below = minimum.get<double>() * (1 - 1e-5) - 1e-30;
    const double above = maximum.get<double>() * (1 + 1e-5) + 1e-30;
    EXPECT_EQ(warningsOf(key, below, style).size(), 1u) << key;
    EXPECT_EQ(warningsOf(key, above, style).size(), 1u) << key;
  }
}

TEST(SettingsDescription, RangesAreThoseOutsideWhichSettingsFilesWarn) {
  const Json description = effectDescription();
  for (const Json& entry : description.at("settings")) {
    if (entry.at("kind") == "real" || entry.at("kind") == "integer") expectRangeOf(entry);
  }
  for (const Json& style : description.at("styles")) {
    for (const Json& parameter : style.at("parameters")) expectRangeOf(parameter, style["name"]);
  }
}

TEST(SettingsDescription, LengthsInPixelsAreMarked) {
  const Json description = effectDescription();
  std::vector<std::string> lengths;
  for (const Json& entry : description.at("settings")) {
    if (entry.at("length")) lengths.push_back(entry.at("key"));
    EXPECT_EQ(entry.at("unit") == "pixels", entry.at("length") == true) << entry.at("key");
  }
  for (const Json& style : description.at("styles")) {
    for (const Json& parameter : style.at("parameters")) {
      if (parameter.at("length")) {
        lengths.push_back(style.at("name").get<std::string>() + "." +
                          parameter.at("key").get<std::string>());
      }
    }
  }
  EXPECT_EQ(lengths, (std::vector<std::string>{
                         "creaseClearRadius", "minChainLength", "fitTolerance", "Pen.Radius",
                         "Ink Brush.Distance of Hairs", "Ink Brush.Radius of Hairs",
                         "Wiggle Lines.Radius", "Wiggle Lines.Amount", "Wiggle Lines.Wavelength",
                         "Pencil.Radius", "Pencil.Paper Structure Size"}));
}

TEST(SettingsDescription, HostSettingsDefaultsChangeNothing) {
  const Json description = effectDescription();
  for (const Json& entry : description.at("hostSettings")) {
    const Json& value = entry.at("default");
    if (value.is_null()) continue;  // no limit: a key left out
    SettingsModel settings;
    std::vector<std::string> warnings;
    applySettingsText(settings, Json{{entry.at("key"), value}}.dump(), "test.json", warnings);
    EXPECT_EQ(settings, SettingsModel{}) << entry.at("key");
    EXPECT_EQ(formatSettings(settings), formatSettings(SettingsModel{})) << entry.at("key");
  }
  EXPECT_EQ(entryOf(effectDescription().at("hostSettings"), "depthMapping").at("choices"),
            (Json{"plain", "logarithmic"}));
  // A height, not a length: it is what the lengths are scaled by, and no default means none.
  const Json hostSettings = effectDescription().at("hostSettings");
  const Json& height = entryOf(hostSettings, "referenceHeight");
  EXPECT_EQ(height.at("kind"), "integer");
  EXPECT_EQ(height.at("unit"), "rows");
  EXPECT_EQ(height.at("minimum"), 1);
  EXPECT_EQ(height.at("length"), false);
  EXPECT_TRUE(height.at("default").is_null());
}

}  // namespace
}  // namespace inkhost
