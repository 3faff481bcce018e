// Small pure functions shared by the styles' stamping: depth scaling and value noise.
#pragma once

#include <cstdint>

namespace inkridge {

// The scale that a depth-dependent percentage p applies at depth value D (0 far, 255 near):
// 1 - 0.9 p/100 at D = 0, 1 at D = 127.5, 1 + 0.9 p/100 at D = 255.
double depthFactor(double depth, double percentage);

// A disc radius r0 scaled by depthFactor and rounded half up to whole buffer pixels.
std::int32_t depthScaledRadius(double depth, double percentage, double r0);

// z - floor(z): in [0, 1) also for negative z.
double frac(double z);

// Value-noise hash of the lattice point (p, q): frac(sin(sqrt(p) a + q + b) m), in [0, 1).
// p is a lattice column and must not be negative.
double sineHash(double p, double q, double a, double b, double m);

}  // namespace inkridge
