#include "frame/saturating_trunc.h"

#include <gtest/gtest.h>

#include <limits>

namespace inkridge {
namespace {

TEST(SaturatingTrunc, DropsTheFractionInRangeAndSaturatesBeyond) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    double value;
    std::int32_t expected;
  };
  for (Case c : {Case{5.9, 5}, Case{-5.9, -5}, Case{0.5, 0}, Case{-0.5, 0}, Case{2147483647.9, max},
                 Case{2147483648.0, max}, Case{1e300, max}, Case{inf, max},
                 Case{-2147483648.9, min}, Case{-2147483649.0, min}, Case{-1e300, min},
                 Case{-inf, min}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(saturatingTrunc(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace inkridge
