#include "line_sets/line_set_plan.h"

#include <gtest/gtest.h>

#include "settings_io/settings_container.h"
#include "support/pixel_samples.h"

namespace inkhost {
namespace {

LineSet setOf(const std::string& name, std::vector<std::int32_t> objects) {
  LineSet set;
  set.name = name;
  set.objects = std::move(objects);
  return set;
}

// The line kinds each run draws, as its container hands them to the effect.
std::vector<std::pair<std::int32_t, std::int32_t>> runStyles(const LineSetPlan& plan) {
  std::vector<std::pair<std::int32_t, std::int32_t>> styles;
  for (const Container& run : plan.runSettings()) {
    const SettingsModel settings = readSettingsContainer(run);
    styles.emplace_back(settings.silhouette.style, settings.crease.style);
  }
  return styles;
}

TEST(LineSetPlan, OneRunForEachPairOfLineKindsThatIsDrawn) {
  SettingsModel settings;
  settings.crease = LineKindSettings::defaultsOf(3);
  LineSet red = setOf("red", {1});
  red.colour = {255, 0, 0};
  LineSet brush = setOf("brush", {2, 7});
  brush.silhouette = LineKindSettings::defaultsOf(1);
  LineSet hidden = setOf("hidden", {3});
  hidden.silhouette = LineKindSettings::defaultsOf(2);
  hidden.visible = false;
  LineSet brushToo = setOf("brushToo", {4});
  brushToo.silhouette = brush.silhouette;
  brushToo.crease = settings.crease;  // as the top level's, though given
  settings.lineSets = {red, brush, hidden, brushToo};
  const LineSetPlan plan(settings);
  // The settings' own pair first; a colour changes no run, a set not drawn needs none.
  EXPECT_EQ(runStyles(plan), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {1, 3}}));
  std::vector<std::size_t> runs;
  for (const InkGroupLook& group : plan.groups()) runs.push_back(group.run);
  EXPECT_EQ(runs, (std::vector<std::size_t>{0, 1, 0, 1, 0}));
  EXPECT_EQ(plan.noSet(), 4);
  EXPECT_TRUE(plan.groups()[plan.noSet()].name.empty());
  // The runs' other settings are the settings' own.
  EXPECT_EQ(readSettingsContainer(plan.runSettings()[1]).fadeFar, settings.fadeFar);
}

// By its object's set, else by its material's, else in no set.
TEST(LineSetPlan, APixelsGroupIsThatOfItsObjectsSetElseOfItsMaterials) {
  SettingsModel settings;
  LineSet glass = setOf("glass", {});
  glass.materials = {3, 9};
  settings.lineSets = {setOf("a", {5, -2}), glass, setOf("b", {1})};
  const LineSetPlan plan(settings);
  const auto groupOf = [&plan](std::int32_t object, std::int32_t material) {
    PixelSample sample = inktest::surfaceSample(object, 1, 0, 0, 1);
    sample.materialId = material;
    return plan.groupOf(sample);
  };
  EXPECT_EQ(groupOf(-2, 0), 0);
  EXPECT_EQ(groupOf(5, 3), 0);
  EXPECT_EQ(groupOf(1, 9), 2);
  EXPECT_EQ(groupOf(7, 9), 1);
  EXPECT_EQ(groupOf(7, 3), 1);
  EXPECT_EQ(groupOf(0, 0), plan.noSet());
  EXPECT_EQ(groupOf(6, 4), plan.noSet());
}

}  // namespace
}  // namespace inkhost
