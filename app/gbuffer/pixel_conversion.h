// Conversions of stored pass values into what a sample and a picture pixel hold.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace inkhost {

// trunc(clamp(v, 0, 1) x 255 + 0.5); NaN gives 0. Inline: the reader takes every alpha
// value through it.
inline std::uint8_t unitToByte(double v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v > 1) v = 1;
  return static_cast<std::uint8_t>(std::trunc(v * 255 + 0.5));
}

// A linear colour component as an sRGB byte.
std::uint8_t linearToSrgbByte(double linear);

// linearToSrgbByte of a stored (float) component, found among the smallest floats that reach
// each byte rather than with a power per value. The conversion never falls as its input
// grows, so the byte is the number of those floats at or below the value.
std::uint8_t floatLinearToSrgbByte(float linear);

// floatLinearToSrgbByte of `count` components, linear[i * linearStride] into
// bytes[i * byteStride].
void floatsLinearToSrgbBytes(const float* linear, std::size_t linearStride, std::size_t count,
                             std::uint8_t* bytes, std::size_t byteStride);

}  // namespace inkhost
