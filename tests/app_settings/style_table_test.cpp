// The host's table of styles must describe the styles the effect registers.
#include "settings/style_table.h"

#include <gtest/gtest.h>

#include <string>

#include "styles/style_registry.h"

namespace inkhost {
namespace {

// The size check is fatal because the loop indexes styleTable() with the registry's index, and the
// parameter count is asserted before info.parameters is indexed for the same reason. Minimum,
// maximum and default are compared exactly, so a value changed on one side alone fails here.
TEST(StyleTable, AgreesWithTheEffectsRegistry) {
  ASSERT_EQ(styleTable().size(), static_cast<std::size_t>(inkridge::kStyleCount));
  for (std::int32_t s = 0; s < inkridge::kStyleCount; ++s) {
    const inkridge::StrokeStyle* style = inkridge::styleAt(s);
    ASSERT_NE(style, nullptr);
    const StyleInfo& info = styleTable()[s];
    EXPECT_EQ(std::string(style->name()), info.name);
    ASSERT_EQ(static_cast<std::size_t>(style->parameterCount()), info.parameters.size())
        << info.name;
    for (std::int32_t i = 0; i < style->parameterCount(); ++i) {
      const StyleParameterInfo& parameter = info.parameters[i];
      // Every message names the style and the parameter's index, since the same five checks run
      // for each pair.
      const std::string where = std::string(info.name) + " parameter " + std::to_string(i);
      EXPECT_EQ(std::string(style->parameterLabel(i)), parameter.label) << where;
      EXPECT_EQ(style->isIntegerParameter(i), parameter.isInteger) << where;
      EXPECT_EQ(style->parameterMinimum(i), parameter.minimum) << where;
      EXPECT_EQ(style->parameterMaximum(i), parameter.maximum) << where;
      EXPECT_EQ(style->parameterDefault(i), parameter.defaultValue) << where;
    }
  }
}

}  // namespace
}  // namespace inkhost
