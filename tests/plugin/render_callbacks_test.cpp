/*
 * Checks the frame time arithmetic directly, without loading the plug-in.
 */
#include "plugin/render_callbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkridge {
namespace {

TEST(FrameTime, QuotientInSinglePrecisionAndZeroWithoutAFiniteValue) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(frameTime(12, 25), 0.48f);
  EXPECT_EQ(frameTime(1, 3), 1.0f / 3.0f);
  EXPECT_EQ(frameTime(-5, 2), -2.5f);
  EXPECT_EQ(frameTime(5, 0), 0.0f);
  EXPECT_EQ(frameTime(0, 0), 0.0f);
  // About 3e41, past the largest float of about 3.4e38: both operands are finite, yet the
  // overflowing quotient has to give 0.
  EXPECT_EQ(frameTime(3e38f, 1e-3f), 0.0f);
  EXPECT_EQ(frameTime(kInfinity, 1), 0.0f);
  EXPECT_EQ(frameTime(kNan, 1), 0.0f);
}

}  // namespace
}  // namespace inkridge
