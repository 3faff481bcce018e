#include "settings_io/settings_container.h"

#include <gtest/gtest.h>

#include "settings/effect_settings.h"
#include "settings_io/settings_file.h"

namespace inkhost {
namespace {

TEST(SettingsContainer, DefaultsAreWhatTheEffectWritesIntoANewInstance) {
  Container written;
  writeSettingsContainer(SettingsModel{}, written);
  Container effectDefaults;
  inkridge::EffectInstance instance{handleOf(&effectDefaults), nullptr};
  ASSERT_EQ(inkridge::initDefaults(&instance), 1);
  EXPECT_TRUE(written == effectDefaults);
}

TEST(SettingsContainer, TheEffectReadsBackEveryValue) {
  SettingsModel model;
  std::vector<std::string> warnings;
  applySettingsText(model, R"({"depthThreshold": 7.5, "creaseAngle": 33, "idChangeIsCrease": true,
      "minChainLength": 9, "silhouette": {"style": "Wiggle Lines", "Amount": 12.5},
      "crease": {"style": "Pencil", "Pressure": 70}})",
                    "test.json", warnings);
  Container container;
  writeSettingsContainer(model, container);
  const inkridge::EffectInstance instance{handleOf(&container), nullptr};
  inkridge::EffectSettings read;
  inkridge::readSettings(&instance, &read);
  EXPECT_EQ(read.depthThreshold, 7.5f);
  EXPECT_EQ(read.creaseAngle, model.creaseAngle);
  EXPECT_EQ(read.idChangeIsCrease, 1);
  EXPECT_EQ(read.minChainLength, 9);
  EXPECT_EQ(read.silhouetteStyle, 2);
  EXPECT_EQ(read.creaseStyle, 3);
  ASSERT_EQ(read.silhouetteCells.size(), 7u);
  EXPECT_EQ(read.silhouetteCells[4].real, 12.5f);
  EXPECT_EQ(read.silhouetteCells[1].integer, 3);
  ASSERT_EQ(read.creaseCells.size(), 6u);
  EXPECT_EQ(read.creaseCells[2].integer, 70);
  EXPECT_EQ(read.creaseCells[3].real, 2.0f);
}

}  // namespace
}  // namespace inkhost
