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

constexpr std::uint32_t kInfinityBits = 0x7f800000u;

// Non-negative floats are ordered as their bit patterns are.
float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Entry b (1 to 255) is the smallest non-negative float whose byte is b or more; +infinity
// gives 255, so a bisection up to it finds every one.
std::array<float, 256> smallestFloatPerSrgbByte() {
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

// The byte of a float is found from the byte of the smallest float with the same top bits
// (sign, exponent and 7 bits of mantissa), stepped up past the few smallest floats of the
// following bytes that lie between the two: a table look-up and a comparison or two instead
// of a search through all 255.
constexpr int kDroppedBits = 16;

struct SrgbByteTables {
  std::array<float, 256> smallest = smallestFloatPerSrgbByte();
  std::array<std::uint8_t, (kInfinityBits >> kDroppedBits)> firstByte{};

  SrgbByteTables() {
    for (std::uint32_t top = 0; top < firstByte.size(); ++top) {
      const float first = floatOfBits(top << kDroppedBits);
      firstByte[top] = static_cast<std::uint8_t>(
          std::upper_bound(smallest.begin() + 1, smallest.end(), first) - (smallest.begin() + 1));
    }
  }
};

}  // namespace

std::uint8_t floatLinearToSrgbByte(float linear) {
  static const SrgbByteTables tables;
  if (!(linear > 0)) return 0;  // also NaN
  std::uint32_t bits;
  std::memcpy(&bits, &linear, sizeof bits);
  if (bits >= kInfinityBits) return 255;
  std::uint8_t byte = tables.firstByte[bits >> kDroppedBits];
  while (byte < 255 && linear >= tables.smallest[byte + 1u]) ++byte;
  return byte;
}

}  // namespace inkhost
