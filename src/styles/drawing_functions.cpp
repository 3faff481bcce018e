/*
 * Stateless arithmetic that turns depth into a linear size factor and lattice points into
 * repeatable noise.
 */
#include "styles/drawing_functions.h"

#include <cmath>

#include "host/saturating_trunc.h"

namespace inkridge {

double depthFactor(double depth, double percentage) {
  return (depth * (1.8 / 255) - 0.9) * percentage * 0.01 + 1;
}

std::int32_t depthScaledRadius(double depth, double percentage, double r0) {
  // Depth 255, percentage 50 and r0 4 give 1.45 * 4 + 0.5 = 6.3, hence 6.
  return saturatingTrunc(depthFactor(depth, percentage) * r0 + 0.5);
}

double frac(double z) { return z - std::floor(z); }

double sineHash(double p, double q, double a, double b, double m) {
  return frac(std::sin(std::sqrt(p) * a + q + b) * m);
}

}  // namespace inkridge
