#include "settings_io/length_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "settings_io/settings_container.h"

namespace inkhost {
namespace {

namespace table = inkridge::settings_table;

// Lengths whose products below are exact, with a style of each kind of length.
SettingsModel tuned(std::optional<std::int32_t> referenceHeight) {
  SettingsModel settings;
  settings.creaseClearRadius = 3;
  settings.minChainLength = 5;
  settings.fitTolerance = 1.5f;
  settings.silhouette.parameters[table::pen::kRadius] = 0.75f;
  settings.crease = LineKindSettings::defaultsOf(table::kWiggleLines);
  settings.crease.parameters[table::wiggle_lines::kRadius] = 0.75f;
  settings.referenceHeight = referenceHeight;
  return settings;
}

TEST(LengthScaling, LengthsFollowTheHeightAndNothingElseDoes) {
  using Keys = std::vector<std::string>;
  const struct {
    std::int32_t frameHeight;
    float radius, tolerance, penRadius, wiggle;  // wiggle: Amount and Wavelength
    std::int32_t chain;
    Keys clamped;
  } cases[] = {
      {360, 3, 1.5f, 0.75f, 50, 5, {}},  // the reference height itself
      {720, 6, 3, 1.5f, 100, 10, {}},
      {540, 4.5f, 2.25f, 1.125f, 75, 8, {}},  // 7.5 rounded half up
      {2160, 10, 9, 4.5f, 300, 30, {"creaseClearRadius"}},
      {36, 1, 0.15f, 0.075f, 5, 1, {"creaseClearRadius"}},  // 0.5 rounded to 1
      {18, 1, 0.075f, 0.0375f, 2.5f, 1, {"creaseClearRadius", "minChainLength"}},
  };
  const SettingsModel settings = tuned(360);
  for (const auto& c : cases) {
    const ScaledLengths scaled = scaleLengths(settings, c.frameHeight);
    SettingsModel expected = settings;
    expected.referenceHeight = c.frameHeight;
    expected.creaseClearRadius = c.radius;
    expected.fitTolerance = c.tolerance;
    expected.minChainLength = c.chain;
    expected.silhouette.parameters[table::pen::kRadius] = c.penRadius;
    expected.crease.parameters[table::wiggle_lines::kRadius] = c.penRadius;
    expected.crease.parameters[table::wiggle_lines::kAmount] = c.wiggle;
    expected.crease.parameters[table::wiggle_lines::kWavelength] = c.wiggle;
    EXPECT_EQ(scaled.settings, expected) << c.frameHeight;
    EXPECT_EQ(scaled.scale, c.frameHeight / 360.0);
    Keys clamped;
    for (const ClampedLength& clamp : scaled.clamps) clamped.push_back(clamp.key);
    EXPECT_EQ(clamped, c.clamped) << c.frameHeight;
  }
}

TEST(LengthScaling, ALineSetsOwnLineKindsAreScaledAsTheTopLevels) {
  SettingsModel settings = tuned(360);
  LineSet set;
  set.name = "hero";
  set.objects = {1};
  set.silhouette = LineKindSettings::defaultsOf(table::kPen);
  set.silhouette->parameters[table::pen::kRadius] = 0.75f;
  settings.lineSets = {set};
  const ScaledLengths scaled = scaleLengths(settings, 720);
  const LineSet& handed = scaled.settings.lineSets.at(0);
  EXPECT_EQ(std::get<float>(handed.silhouette->parameters[table::pen::kRadius]), 1.5f);
  EXPECT_FALSE(handed.crease);  // the top level's, scaled there
  EXPECT_EQ(std::get<float>(scaled.settings.silhouette.parameters[table::pen::kRadius]), 1.5f);
  // Clamped, it is named in its set.
  settings.lineSets[0].silhouette->parameters[table::pen::kRadius] = 3;
  const ScaledLengths tall = scaleLengths(settings, 360 * 200);
  std::vector<std::string> clamped;
  for (const ClampedLength& clamp : tall.clamps) clamped.push_back(clamp.key);
  EXPECT_NE(std::find(clamped.begin(), clamped.end(), "lineSets.hero.silhouette.Radius"),
            clamped.end());
}

TEST(LengthScaling, AClampSaysWhatTheLengthWouldHaveBeen) {
  SettingsModel settings = tuned(100);
  settings.silhouette.parameters[table::pen::kRadius] = 60.0f;
  const ScaledLengths scaled = scaleLengths(settings, 250);
  ASSERT_EQ(scaled.clamps.size(), 1u);
  EXPECT_EQ(scaled.clamps[0].key, "silhouette.Radius");
  EXPECT_EQ(scaled.clamps[0].scaled, 150);
  EXPECT_EQ(scaled.clamps[0].handed, 100);
  EXPECT_EQ(scaled.settings.silhouette.parameters[table::pen::kRadius], ParameterValue{100.0f});
  EXPECT_EQ(clampWarnings(scaled),
            std::vector<std::string>{"silhouette.Radius is 150 at 250 rows, beyond the "
                                     "panel's range; the effect is handed 100"});
  EXPECT_EQ(lengthScalingLine(settings, scaled),
            "lengths at 250 rows: 2.5 x those at referenceHeight 100; silhouette.Radius 150 -> "
            "100");
}

TEST(LengthScaling, WithoutAReferenceHeightTheSettingsAreHandedOverAsTheyAre) {
  SettingsModel outOfRange = tuned(std::nullopt);
  outOfRange.creaseClearRadius = 40;  // kept, as a settings file keeps it, with a warning
  for (const std::int32_t height : {100, 4320}) {
    const ScaledLengths scaled = scaleLengths(outOfRange, height);
    EXPECT_EQ(scaled.settings, outOfRange);
    EXPECT_TRUE(scaled.clamps.empty());
  }
  outOfRange.referenceHeight = 1080;
  EXPECT_EQ(scaleLengths(outOfRange, 1080).settings, outOfRange);
}

TEST(LengthScaling, AContainerIsScaledAsItsSettingsAre) {
  const SettingsModel settings = tuned(360);
  Container container;
  writeSettingsContainer(settings, container);
  Container expected;
  writeSettingsContainer(scaleLengths(settings, 1080).settings, expected);
  EXPECT_EQ(scaleContainerLengths(container, 360, 1080), expected);
  EXPECT_EQ(scaleContainerLengths(container, std::nullopt, 1080), container);
  EXPECT_EQ(scaleContainerLengths(container, 1080, 1080), container);
}

}  // namespace
}  // namespace inkhost
