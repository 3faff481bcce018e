#include "scene/pixel_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace inkhost {

std::uint8_t unitToByte(double v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v > 1) v = 1;
  return static_cast<std::uint8_t>(std::trunc(v * 255 + 0.5));
}

std::uint8_t linearToSrgbByte(double linear) {
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  return unitToByte(encoded);
}

namespace {

// Non-negative floats are ordered as their bit patterns are.
float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Entry b (1 to 255) is the smallest non-negative float whose byte is b or more; +infinity
// gives 255, so a bisection up to it finds every one.
std::array<float, 256> smallestFloatPerSrgbByte() {
  constexpr std::uint32_t kInfinityBits = 0x7f800000u;
  std::array<float, 256> smallest{};
  for (int b = 1; b < 256; ++b) {
    std::uint32_t low = 0, high = kInfinityBits;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      if (linearToSrgbByte(floatOfBits(middle)) >= b) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    smallest[static_cast<std::size_t>(b)] = floatOfBits(low);
  }
  return smallest;
}

}  // namespace

std::uint8_t floatLinearToSrgbByte(float linear) {
  static const std::array<float, 256> smallest = smallestFloatPerSrgbByte();
  if (!(linear > 0)) return 0;  // also NaN
  return static_cast<std::uint8_t>(std::upper_bound(smallest.begin() + 1, smallest.end(), linear) -
                                   (smallest.begin() + 1));
}

}  // namespace inkhost
