#include "scene/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkhost {
namespace {

TEST(PixelConversion, LinearColourBecomesRoundedSrgbBytes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double linear;
    int byte;
  } cases[] = {
      {0.0, 0},        {1.0, 255}, {2.0, 255}, {-0.5, 0},
      {nan, 0},        {inf, 255}, {0.5, 188},  // sRGB 0.7353570: 188.016 truncated
      {0.0031308, 10},  // the linear segment's end: 0.0404499 x 255 + 0.5 = 10.81
      {0.214041, 127},  // sRGB 0.49999985: just below the half that would give 128
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linearToSrgbByte(c.linear), c.byte) << "linear " << c.linear;
  }
}

TEST(PixelConversion, UnitValuesClampAndRoundHalfUp) {
  EXPECT_EQ(unitToByte(0.5), 128);  // 127.5 + 0.5
  EXPECT_EQ(unitToByte(0.0019), 0);
  EXPECT_EQ(unitToByte(0.002), 1);
  EXPECT_EQ(unitToByte(1.5), 255);
  EXPECT_EQ(unitToByte(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace inkhost
