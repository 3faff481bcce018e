#include "render/reproducible_log.h"

#include <array>
#include <cmath>

namespace inkhost {
namespace {

// 1/25, 1/23, ..., 1/3, divided once by the compiler rather than for every logarithm: the same
// correctly rounded quotients.
constexpr std::array<double, 12> kOddReciprocals = [] {
  std::array<double, 12> reciprocals{};
  for (int i = 0; i < 12; ++i) reciprocals[i] = 1.0 / (25 - 2 * i);
  return reciprocals;
}();

}  // namespace

double reproducibleLog(double x) {
  // x = f * 2^e exactly, with f moved into [sqrt(1/2), sqrt(2)) so that the series below
  // converges fast: ln f = 2 atanh(s) with s = (f - 1) / (f + 1), |s| <= 0.1716.
  int exponent = 0;
  double f = std::frexp(x, &exponent);
  constexpr double kSqrtHalf = 0.70710678118654752440;
  if (f < kSqrtHalf) {
    f *= 2;
    --exponent;
  }
  const double s = (f - 1) / (f + 1);
  const double s2 = s * s;
  // 2 (s + s^3/3 + ... + s^25/25): the first term left out is below 1e-19 of the sum.
  double series = 0;
  for (double reciprocal : kOddReciprocals) series = (series + reciprocal) * s2;
  constexpr double kLn2 = 0.69314718055994530942;
  return exponent * kLn2 + 2 * s * (1 + series);
}

}  // namespace inkhost
