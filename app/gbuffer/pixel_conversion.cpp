#include "gbuffer/pixel_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace inkhost {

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
// gives 255, so a bisection up to it finds every one. Entry 256 is +infinity, which no value
// reaches: the step up from 255 is never taken.
std::array<float, 257> smallestFloatPerSrgbByte() {
  std::array<float, 257> smallest{};
  smallest[256] = floatOfBits(kInfinityBits);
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
// (sign, exponent and 7 bits of mantissa), stepped up once if the value reaches the next byte's
// smallest float: no run of floats with the same top bits spans more than one step of the byte
// (the steepest, near 0.5, spans two thirds of one; the tests check every run).
constexpr int kDroppedBits = 16;

struct SrgbByteTables {
  std::array<float, 257> smallest = smallestFloatPerSrgbByte();
  std::array<std::uint8_t, (kInfinityBits >> kDroppedBits)> firstByte{};

  SrgbByteTables() {
    for (std::uint32_t top = 0; top < firstByte.size(); ++top) {
      const float first = floatOfBits(top << kDroppedBits);
      firstByte[top] = static_cast<std::uint8_t>(
          std::upper_bound(smallest.begin() + 1, smallest.begin() + 256, first) -
          (smallest.begin() + 1));
    }
  }

  std::uint8_t byteOf(float linear) const {
    if (!(linear > 0)) return 0;  // also NaN
    std::uint32_t bits;
    std::memcpy(&bits, &linear, sizeof bits);
    if (bits >= kInfinityBits) return 255;
    const std::uint8_t byte = firstByte[bits >> kDroppedBits];
    return static_cast<std::uint8_t>(byte + (linear >= smallest[byte + 1u] ? 1 : 0));
  }
};

const SrgbByteTables& srgbByteTables() {
  static const SrgbByteTables tables;
  return tables;
}

}  // namespace

std::uint8_t floatLinearToSrgbByte(float linear) { return srgbByteTables().byteOf(linear); }

void floatsLinearToSrgbBytes(const float* linear, std::size_t linearStride, std::size_t count,
                             std::uint8_t* bytes, std::size_t byteStride) {
  const SrgbByteTables& tables = srgbByteTables();
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i * byteStride] = tables.byteOf(linear[i * linearStride]);
  }
}

}  // namespace inkhost
