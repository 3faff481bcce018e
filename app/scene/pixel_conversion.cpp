#include "scene/pixel_conversion.h"

#include <cmath>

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

}  // namespace inkhost
