#include "gbuffer/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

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

float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The bytes of stored floats without a power per value: the same as the direct conversion on
// thousands of floats around every place the byte steps up, on random bit patterns of every
// sign and size, and on the special values.
TEST(PixelConversion, FloatComponentsGiveTheDirectConversionsBytes) {
  auto expectSame = [](float linear) {
    ASSERT_EQ(floatLinearToSrgbByte(linear), linearToSrgbByte(linear)) << "linear " << linear;
  };
  float low = 0;
  for (int b = 1; b < 256; ++b) {
    // Up in small leaps, then back float by float to the first that reaches b.
    while (linearToSrgbByte(low) < b) low = std::nextafter(low * 1.0001f + 1e-30f, 2.0f);
    while (linearToSrgbByte(std::nextafter(low, 0.0f)) >= b) low = std::nextafter(low, 0.0f);
    float below = low, above = low;
    for (int step = 0; step < 2048; ++step) {
      expectSame(below);
      expectSame(above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 2.0f);
    }
  }
  std::mt19937 random(3);
  for (int i = 0; i < 200000; ++i) expectSame(floatOfBits(static_cast<std::uint32_t>(random())));
  for (float special :
       {0.0f, -0.0f, 1.0f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::denorm_min()}) {
    expectSame(special);
  }
  // The table steps up at most once within the floats that share their top 16 bits: across
  // each such run, from its first float to the next run's first, the byte rises by one at most.
  for (std::uint32_t top = 0; top + 1 < (0x7f800000u >> 16); ++top) {
    const int first = linearToSrgbByte(floatOfBits(top << 16));
    const int next = linearToSrgbByte(floatOfBits((top + 1) << 16));
    ASSERT_LE(next - first, 1) << "floats from " << floatOfBits(top << 16);
  }

  // Rows of components convert as the single ones do, at any stride.
  const float row[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, -1.0f};
  std::uint8_t bytes[12] = {};
  floatsLinearToSrgbBytes(row, 2, 3, bytes, 4);
  EXPECT_EQ(bytes[0], floatLinearToSrgbByte(0.0f));
  EXPECT_EQ(bytes[4], floatLinearToSrgbByte(0.5f));
  EXPECT_EQ(bytes[8], floatLinearToSrgbByte(2.0f));
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3] | bytes[5], 0);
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
