/*
 * Checks the evaluation and speed of a cubic segment, and fitToPair(), which replaces two
 * adjoining segments by a single one. The parameter t given to the fit is where the merged curve
 * is split to be compared with the pair. splitError() computes the fitting error by a separate
 * route, so the tests can confirm both the returned error and that no nearby curve does better.
 * Depth is carried along with x and y but follows rules of its own: it counts neither in the speed
 * nor in the error.
 */
#include "curves/bezier_segment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curves/curve_builders.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::straight;
using BezierSegmentTest = inktest::HostMemoryTest;

// Values such as 0.1 and 1.0 / 3 have no exact binary form, so an evaluation that rounds at either
// end would fail these strict comparisons.
TEST_F(BezierSegmentTest, EndsEvaluateToTheirControlValuesExactly) {
  const BezierSegment segment({0.1, 7.3, -2.9, 1e-3}, {3.7, 1.0 / 3, 9.1, 2.2},
                              {0.3, 255, 17, 0.7});
  EXPECT_EQ(segment.evalX(0), 0.1);
  EXPECT_EQ(segment.evalX(1), 1e-3);
  EXPECT_EQ(segment.evalY(0), 3.7);
  EXPECT_EQ(segment.evalY(1), 2.2);
  EXPECT_EQ(segment.evalDepth(0), 0.3);
  EXPECT_EQ(segment.evalDepth(1), 0.7);
}

// The step from (1, 2) to (4, 6) is 3 across and 4 up, which gives the speed of 5; the depth
// change of 40 adds nothing. The last t lies slightly past the end and must be extrapolated:
// clamping it to 1 would miss the expected value by far more than 1e-12.
TEST_F(BezierSegmentTest, StraightSegmentMovesLinearlyAtConstantSpeed) {
  const auto segment = straight({1, 2, 10}, {4, 6, 50});
  for (double t : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0, 1.0000005}) {
    EXPECT_NEAR(segment->evalX(t), 1 + 3 * t, 1e-12) << t;
    EXPECT_NEAR(segment->evalY(t), 2 + 4 * t, 1e-12) << t;
    EXPECT_NEAR(segment->evalDepth(t), 10 + 40 * t, 1e-12) << t;
    EXPECT_NEAR(segment->speed(t), 5.0, 1e-12) << t;
  }
}

TEST_F(BezierSegmentTest, SpeedIgnoresDepthAndVanishesForAPoint) {
  const BezierSegment curved({0, 1, 3, 2}, {0, 2, -1, 1}, {0, 0, 0, 0});
  const BezierSegment deeper({0, 1, 3, 2}, {0, 2, -1, 1}, {255, 3, 90, 12});
  const BezierSegment origin({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 100, 200, 255});
  // Equal control values other than zero may leave a rounding residue, so this point gets a
  // tolerance while the one at the origin must give exactly 0.
  const BezierSegment point({5, 5, 5, 5}, {7, 7, 7, 7}, {0, 100, 200, 255});
  for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) {
    EXPECT_EQ(curved.speed(t), deeper.speed(t)) << t;
    EXPECT_EQ(origin.speed(t), 0.0) << t;
    EXPECT_NEAR(point.speed(t), 0.0, 1e-13) << t;
  }
}

// The fitting error written out from the split of the merged cubic at t, as an independent
// check of the closed-form solution.
double splitError(const BezierSegment& a, const BezierSegment& b, const BezierSegment& m,
                  double t) {
  const double s = 1 - t;
  double error = 0;
  // The loop runs over x and y through pointers to the member arrays; depth is no part of the
  // error.
  for (const double(BezierSegment::*c)[4] : {&BezierSegment::x, &BezierSegment::y}) {
    const double* mc = m.*c;
    // Repeated interpolation at t splits the merged cubic. Its left half has the controls mc[0],
    // p01, p012, p0123 and its right half p0123, p123, p23, mc[3].
    const double p01 = s * mc[0] + t * mc[1], p12 = s * mc[1] + t * mc[2],
                 p23 = s * mc[2] + t * mc[3];
    const double p012 = s * p01 + t * p12, p123 = s * p12 + t * p23;
    const double p0123 = s * p012 + t * p123;
    const auto sq = [](double v) { return v * v; };
    // The junction counts twice because it ends `a` and begins `b`. The outer ends are left out,
    // since the fit keeps them fixed.
    error += 2 * sq((a.*c)[3] - p0123) + sq((a.*c)[1] - p01) + sq((a.*c)[2] - p012) +
             sq((b.*c)[1] - p123) + sq((b.*c)[2] - p23);
  }
  return error;
}

TEST_F(BezierSegmentTest, FitToPairIsTheLeastSquaresMinimiser) {
  const BezierSegment first({0, 1.5, 4, 5}, {0, 3, 2.5, 1}, {0, 0, 0, 0});
  const BezierSegment second({5, 7, 6, 9}, {1, -1, -4, -2}, {0, 0, 0, 0});
  for (double t : {0.02, 0.3, 0.5000000000000001, 0.62, 0.9800000000000005}) {
    BezierSegment merged;
    const double error = merged.fitToPair(first, second, t);
    // The outer ends are taken over unchanged, which leaves the two inner controls of each
    // coordinate as the only unknowns.
    EXPECT_EQ(merged.x[0], 0.0);
    EXPECT_EQ(merged.y[0], 0.0);
    EXPECT_EQ(merged.x[3], 9.0);
    EXPECT_EQ(merged.y[3], -2.0);
    EXPECT_NEAR(error, splitError(first, second, merged, t), 1e-9 * error) << t;
    // Moving any inner control value either way makes the fit worse.
    for (double(BezierSegment::*c)[4] : {&BezierSegment::x, &BezierSegment::y}) {
      for (int i : {1, 2}) {
        for (double step : {-1e-3, 1e-3}) {
          // One value is moved at a time, by 0.001 up or down, and the error must rise strictly.
          BezierSegment moved = merged;
          (moved.*c)[i] += step;
          EXPECT_GT(splitError(first, second, moved, t), error) << t << " " << i << " " << step;
        }
      }
    }
  }
}

TEST_F(BezierSegmentTest, FitToPairMixesDepthFromTheOuterAndJunctionControls) {
  const auto first = straight({0, 0, 100}, {1, 0, 200});
  const auto second = straight({1, 0, 200}, {1, 1, 50});
  BezierSegment merged;
  merged.fitToPair(*first, *second, 0.38000000000000006);
  // Each depth mixes an outer end with the junction's 200 in the ratio 9 to 1 or 1 to 9: 0.9 * 100
  // + 0.1 * 200 = 110, then 0.1 * 100 + 0.9 * 200 = 190, and with the far end of 50 likewise 185
  // and 65. So the depth at the ends is not kept, unlike x and y.
  EXPECT_NEAR(merged.depth[0], 110, 1e-12);
  EXPECT_NEAR(merged.depth[1], 190, 1e-12);
  EXPECT_NEAR(merged.depth[2], 185, 1e-12);
  EXPECT_NEAR(merged.depth[3], 65, 1e-12);
}

TEST_F(BezierSegmentTest, FitToPairMayOverwriteEitherOfItsSegments) {
  const BezierSegment first({0, 1.5, 4, 5}, {0, 3, 2.5, 1}, {10, 20, 30, 40});
  const BezierSegment second({5, 7, 6, 9}, {1, -1, -4, -2}, {40, 80, 20, 60});
  BezierSegment expected;
  const double error = expected.fitToPair(first, second, 0.3);
  // The target is also one of the inputs here, so fitToPair() must not store a result over a
  // control value it has yet to read. Error and segment have to equal those of the separate target
  // exactly.
  BezierSegment intoFirst = first, intoSecond = second;
  EXPECT_EQ(intoFirst.fitToPair(intoFirst, second, 0.3), error);
  EXPECT_EQ(intoSecond.fitToPair(first, intoSecond, 0.3), error);
  EXPECT_TRUE(inktest::sameSegment(intoFirst, expected));
  EXPECT_TRUE(inktest::sameSegment(intoSecond, expected));
}

}  // namespace
}  // namespace inkridge
