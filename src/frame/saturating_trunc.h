// Real-to-integer conversion that is defined for every double. Stored settings are not range
// checked and the frame time need not be finite, so a value may be NaN, infinite or beyond 32
// bits; the language leaves converting those undefined. Here they saturate instead.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace inkridge {

// Drops the fraction (toward zero), exactly like a cast for every value in range; values
// beyond the int32 range give its nearest end, NaN gives 0.
inline std::int32_t saturatingTrunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace inkridge
