#include "settings_io/host_settings.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "settings_io/settings_file.h"

namespace inkhost {
namespace {

// The keys a settings file of `settings` holds beside the effect's.
std::vector<std::string_view> writtenKeys(const SettingsModel& settings) {
  std::vector<std::string_view> keys;
  for (const HostSetting* setting : host_settings::all) {
    if (isWritten(*setting, settings)) keys.push_back(setting->key);
  }
  return keys;
}

SettingsModel withMapping(const DepthMapping& mapping) {
  SettingsModel settings;
  settings.depthMapping = mapping;
  return settings;
}

TEST(HostSettings, AFileHoldsTheKeysThatChangeWhatTheEffectSees) {
  using Kind = DepthMapping::Kind;
  using Keys = std::vector<std::string_view>;
  const struct {
    SettingsModel settings;
    Keys keys;
  } cases[] = {
      {SettingsModel{}, {}},
      {withMapping({Kind::plain, 100}), {"depthMapping", "depthScale"}},
      // A logarithmic mapping's reference is its zero, so it is written even where it is 1.
      {withMapping({Kind::logarithmic, 2, 1}), {"depthMapping", "depthScale", "depthReference"}},
      {withMapping({Kind::plain, 1, 1, 500}), {"depthMapping", "depthScale", "depthLimit"}},
      {withMapping({Kind::plain, 1, 3}), {"depthMapping", "depthScale", "depthReference"}},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(writtenKeys(example.settings), example.keys) << formatSettings(example.settings);
  }
  SettingsModel objects;
  objects.softenedObjects = {4};
  EXPECT_EQ(writtenKeys(objects), Keys{"softenedObjects"});
  objects.smoothObjects = {2};
  EXPECT_EQ(writtenKeys(objects), (Keys{"smoothObjects", "softenedObjects"}));
  SettingsModel height;
  height.referenceHeight = 360;
  EXPECT_EQ(writtenKeys(height), Keys{"referenceHeight"});
  EXPECT_EQ(hostSettingValue(host_settings::referenceHeight, height), 360);
  objects.lineSets.resize(1);
  EXPECT_EQ(writtenKeys(objects), (Keys{"smoothObjects", "softenedObjects", "lineSets"}));
}

TEST(HostSettings, ValuesAreWrittenAsTheFileSpellsThem) {
  SettingsModel settings = withMapping({DepthMapping::Kind::logarithmic, 2.5, 0.5});
  settings.smoothObjects = {3, 9};
  EXPECT_EQ(hostSettingValue(host_settings::depthMapping, settings), "logarithmic");
  EXPECT_EQ(hostSettingValue(host_settings::depthScale, settings), 2.5);
  EXPECT_EQ(hostSettingValue(host_settings::depthReference, settings), 0.5);
  EXPECT_EQ(hostSettingValue(host_settings::smoothObjects, settings),
            nlohmann::ordered_json::array({3, 9}));
  // No limit is an infinite one, which JSON spells null.
  EXPECT_EQ(hostSettingValue(host_settings::depthLimit, settings).dump(), "null");
  for (const std::string_view name : host_settings::depthMappingNames) {
    const auto kind = depthMappingKindNamed(name);
    ASSERT_TRUE(kind) << name;
    EXPECT_EQ(hostSettingValue(host_settings::depthMapping, withMapping({*kind})), name);
  }
  EXPECT_FALSE(depthMappingKindNamed("Plain"));
}

TEST(HostSettings, OnlyTheDepthMappingsKeysNameTheDepthMapping) {
  EXPECT_TRUE(namesDepthMapping({"fadeFar", "depthLimit"}));
  EXPECT_TRUE(namesDepthMapping({"depthMapping"}));
  EXPECT_FALSE(
      namesDepthMapping({"smoothObjects", "softenedObjects", "referenceHeight", "lineSets",
                         "depthThreshold"}));
}

}  // namespace
}  // namespace inkhost
