// Small pure functions shared by the styles' stamping: depth scaling and value noise. They
// run per sample and per sub-pixel, so they live here to be inlined.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/saturating_trunc.h"

namespace inkridge {

// The scale that a depth-dependent percentage p applies at depth value D (0 far, 255 near):
// 1 - 0.9 p/100 at D = 0, 1 at D = 127.5, 1 + 0.9 p/100 at D = 255.
inline double depthFactor(double depth, double percentage) {
  return (depth * (1.8 / 255) - 0.9) * percentage * 0.01 + 1;
}

// A disc radius r0 scaled by depthFactor and rounded half up to whole buffer pixels.
inline std::int32_t depthScaledRadius(double depth, double percentage, double r0) {
  return saturatingTrunc(depthFactor(depth, percentage) * r0 + 0.5);
}

// z - floor(z): in [0, 1) also for negative z.
inline double frac(double z) { return z - std::floor(z); }

// Value-noise hash of the lattice point (p, q): frac(sin(sqrt(p) a + q + b) m), in [0, 1).
// p is a lattice column and must not be negative.
inline double sineHash(double p, double q, double a, double b, double m) {
  return frac(std::sin(std::sqrt(p) * a + q + b) * m);
}

}  // namespace inkridge
