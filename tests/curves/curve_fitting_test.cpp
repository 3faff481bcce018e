#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "curves/bezier_segment.h"
#include "curves/curve_builders.h"
#include "curves/stroke_curve.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::chainOf;
using inktest::polyline;
using inktest::sameSegment;
using inktest::straight;
using CurveFittingTest = inktest::HostMemoryTest;

// Point i of the smoothed chain: the start of segment i, or the end of the last segment.
struct SmoothedPoint {
  double x, y, depth;
};

SmoothedPoint smoothedPoint(const StrokeCurve& curve, std::int32_t i) {
  if (i < curve.segmentCount()) {
    const BezierSegment& s = curve.segment(i);
    return {s.x[0], s.y[0], s.depth[0]};
  }
  const BezierSegment& s = curve.segment(i - 1);
  return {s.x[3], s.y[3], s.depth[3]};
}

// --- Building ---------------------------------------------------------------------------------

TEST_F(CurveFittingTest, FreshlyConstructedCurveHasNoSegments) {
  StrokeCurve curve;
  EXPECT_EQ(curve.segmentCount(), 0);
}

TEST_F(CurveFittingTest, ChainsOfFewerThanTwoPointsGiveNoSegments) {
  for (const auto& chain : {chainOf({}), chainOf({{4, 5, 100}})}) {
    StrokeCurve curve;
    curve.buildFromChain(*chain);
    curve.simplify(1.0);
    EXPECT_EQ(curve.segmentCount(), 0);
  }
}

TEST_F(CurveFittingTest, TwoPointChainDrawsInToItsMiddle) {
  StrokeCurve curve;
  curve.buildFromChain(*chainOf({{0, 0, 100}, {3, 0, 200}}));
  ASSERT_EQ(curve.segmentCount(), 1);
  const BezierSegment& s = curve.segment(0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.x[i], 1.5, 1e-9) << i;
    EXPECT_EQ(s.y[i], 0.0) << i;
    EXPECT_NEAR(s.depth[i], 150, 1e-7) << i;
  }
  // A straight segment: inner controls at a third and two thirds, in every coordinate.
  EXPECT_EQ(s.x[1], s.x[0] * 0.6666666666666666 + s.x[3] * 0.3333333333333333);
  EXPECT_EQ(s.depth[2], s.depth[0] * 0.3333333333333333 + s.depth[3] * 0.6666666666666666);

  curve.simplify(1.0);
  ASSERT_EQ(curve.segmentCount(), 1);
  EXPECT_TRUE(sameSegment(curve.segment(0), s));
}

TEST_F(CurveFittingTest, StraightRunDrawsInSymmetricallyAndStaysOnItsLine) {
  auto chain = chainOf({});
  for (std::int32_t x = 0; x < 10; ++x) chain->append({x, 0, 0});
  StrokeCurve curve;
  curve.buildFromChain(*chain);
  ASSERT_EQ(curve.segmentCount(), 9);
  const double first = smoothedPoint(curve, 0).x, last = smoothedPoint(curve, 9).x;
  EXPECT_NEAR(first, 2.2695, 5e-5);
  EXPECT_NEAR(last, 6.7305, 5e-5);
  EXPECT_NEAR(first + last, 9.0, 1e-12);
  for (std::int32_t i = 0; i < 9; ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(curve.segment(i).y[c], 0.0) << i;
  }
}

TEST_F(CurveFittingTest, RightAngleStaysSharpWhileBothLegsSmooth) {
  StrokeCurve curve;
  curve.buildFromChain(*chainOf({{0, 0, 0},
                                 {1, 0, 0},
                                 {2, 0, 0},
                                 {3, 0, 0},
                                 {4, 0, 0},
                                 {4, 1, 0},
                                 {4, 2, 0},
                                 {4, 3, 0},
                                 {4, 4, 0}}));
  ASSERT_EQ(curve.segmentCount(), 8);
  const SmoothedPoint corner = smoothedPoint(curve, 4);
  EXPECT_EQ(corner.x, 4.0);
  EXPECT_EQ(corner.y, 0.0);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(smoothedPoint(curve, i).y, 0.0) << i;
  for (std::int32_t i = 5; i < 9; ++i) EXPECT_EQ(smoothedPoint(curve, i).x, 4.0) << i;
  EXPECT_GT(smoothedPoint(curve, 0).x, 1.0);  // the ends have drawn in along their legs
  EXPECT_LT(smoothedPoint(curve, 8).y, 3.0);
}

// A three-point chain keeps its middle point exactly where the turn counts as a corner in
// every pass (drawing in the ends does not change the directions), and smooths it otherwise.
// The two turns lie on either side of 0.785 radians, and both are sharper than a quarter pi.
TEST_F(CurveFittingTest, CornerThresholdIsTheCosineOf0785) {
  struct Case {
    std::int32_t rise;
    bool corner;
  } cases[] = {{1999, true}, {1997, false}};
  for (const Case& c : cases) {
    StrokeCurve curve;
    curve.buildFromChain(*chainOf({{0, 0, 0}, {2000, 0, 0}, {4000, c.rise, 0}}));
    const SmoothedPoint middle = smoothedPoint(curve, 1);
    EXPECT_EQ(middle.x == 2000.0 && middle.y == 0.0, c.corner) << c.rise;
  }
}

// --- Simplifying ------------------------------------------------------------------------------

// The junction parameters as the search steps through them.
std::vector<double> junctionParameters() {
  std::vector<double> ts;
  for (double t = 0.02; t < 1.0; t += 0.02) ts.push_back(t);
  return ts;
}

// The junction parameter whose fit of the pair is bit for bit the given merged segment.
double junctionOf(const BezierSegment& first, const BezierSegment& second,
                  const BezierSegment& merged) {
  double found = -1;
  for (double t : junctionParameters()) {
    BezierSegment fit;
    fit.fitToPair(first, second, t);
    if (sameSegment(fit, merged)) {
      EXPECT_EQ(found, -1) << "two junctions give the same segment";
      found = t;
    }
  }
  return found;
}

double fitError(const BezierSegment& first, const BezierSegment& second, double t) {
  BezierSegment fit;
  return fit.fitToPair(first, second, t);
}

TEST_F(CurveFittingTest, JunctionSearchStepsIn49AccumulatedValues) {
  const std::vector<double> ts = junctionParameters();
  ASSERT_EQ(ts.size(), 49u);
  EXPECT_EQ(ts[24], 0.5000000000000001);
  EXPECT_EQ(ts[48], 0.9800000000000005);
}

TEST_F(CurveFittingTest, PairsMergeAtTheirBestJunction) {
  struct Case {
    const char* name;
    inktest::Point3 a, b, c;
    double junction;
    double error, errorTolerance;
  } cases[] = {
      {"collinear halves", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.5000000000000001, 0, 1e-20},
      {"collinear one to two", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.34, 7.03e-5, 5e-8},
      // The mirror junction 0.62 fits as well but for the last bit: the smaller error wins.
      {"right angle", {0, 0, 100}, {1, 0, 200}, {1, 1, 50}, 0.38000000000000006, 0.0909, 5e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto curve = polyline({c.a, c.b, c.c});
    const auto first = straight(c.a, c.b), second = straight(c.b, c.c);
    curve->simplify(1.0);
    ASSERT_EQ(curve->segmentCount(), 1);
    const BezierSegment& merged = curve->segment(0);
    EXPECT_EQ(junctionOf(*first, *second, merged), c.junction);
    EXPECT_NEAR(fitError(*first, *second, c.junction), c.error, c.errorTolerance);
    EXPECT_EQ(merged.x[0], c.a.x);
    EXPECT_EQ(merged.y[3], c.c.y);
  }
}

TEST_F(CurveFittingTest, CollinearHalvesMergeIntoTheStraightWhole) {
  auto curve = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  curve->simplify(1.0);
  ASSERT_EQ(curve->segmentCount(), 1);
  const BezierSegment& s = curve->segment(0);
  EXPECT_NEAR(s.x[1], 2.0 / 3, 1e-12);
  EXPECT_NEAR(s.x[2], 4.0 / 3, 1e-12);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.y[i], 0.0);
}

TEST_F(CurveFittingTest, RightAngleMergeCarriesMixedDepth) {
  auto curve = polyline({{0, 0, 100}, {1, 0, 200}, {1, 1, 50}});
  curve->simplify(1.0);
  ASSERT_EQ(curve->segmentCount(), 1);
  const double expected[4] = {110, 190, 185, 65};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(curve->segment(0).depth[i], expected[i], 1e-12) << i;
}

// Where no merge happens the curve keeps its segments untouched.
void expectUnchanged(const StrokeCurve& curve, const StrokeCurve& original) {
  ASSERT_EQ(curve.segmentCount(), original.segmentCount());
  for (std::int32_t i = 0; i < curve.segmentCount(); ++i) {
    EXPECT_TRUE(sameSegment(curve.segment(i), original.segment(i))) << i;
  }
}

TEST_F(CurveFittingTest, NothingMergesUnderAToleranceOfZeroOrBelowOrAtTheError) {
  const inktest::Point3 a{0, 0, 0}, b{1, 0, 0}, c{3, 0, 0};
  const double error = fitError(*straight(a, b), *straight(b, c), 0.34);
  for (double tolerance : {0.0, -1.0, error, std::numeric_limits<double>::quiet_NaN()}) {
    auto curve = polyline({a, b, c});
    curve->simplify(tolerance);
    expectUnchanged(*curve, *polyline({a, b, c}));
  }
  auto curve = polyline({a, b, c});
  curve->simplify(std::nextafter(error, 1.0));
  EXPECT_EQ(curve->segmentCount(), 1);
}

TEST_F(CurveFittingTest, ZigzagTooCostlyToMergeKeepsAllSegments) {
  const auto zigzag = [] {
    return polyline({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}, {40, 0, 0}});
  };
  auto curve = zigzag();
  curve->simplify(1.0);
  expectUnchanged(*curve, *zigzag());
}

TEST_F(CurveFittingTest, SegmentLeftWithoutPartnerIsCarriedIntoTheNextPass) {
  // Collinear: the first two merge, the third is carried over and then merges with them.
  auto line = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  line->simplify(1.0);
  ASSERT_EQ(line->segmentCount(), 1);
  EXPECT_EQ(line->segment(0).x[0], 0.0);
  EXPECT_EQ(line->segment(0).x[3], 3.0);

  // A turn after the first two, under a tolerance that only the collinear merge meets: the
  // carried third segment survives bit for bit.
  auto hook = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 5, 0}});
  hook->simplify(1e-6);
  ASSERT_EQ(hook->segmentCount(), 2);
  EXPECT_EQ(hook->segment(0).x[3], 2.0);
  EXPECT_TRUE(sameSegment(hook->segment(1), *straight({2, 0, 0}, {2, 5, 0})));
}

// The best fit of a pair as the search defines it, found through fitToPair alone.
struct BestFit {
  BezierSegment segment;
  double error = 1e100;
};

BestFit bestFit(const BezierSegment& first, const BezierSegment& second) {
  BestFit best;
  for (double t : junctionParameters()) {
    BezierSegment fit;
    const double error = fit.fitToPair(first, second, t);
    if (error < best.error) {
      best.error = error;
      best.segment = fit;
    }
  }
  return best;
}

TEST_F(CurveFittingTest, MergedErrorsAccumulateAcrossPasses) {
  // Two gentle bends: each pair merges in the first pass, and the second pass must pay for
  // the worse of the first merges on top of its own fit.
  const inktest::Point3 p[] = {{0, 0, 0}, {2, 1, 0}, {4, 1.5, 0}, {6, 1, 0}, {8, 0, 0}};
  const BestFit left = bestFit(*straight(p[0], p[1]), *straight(p[1], p[2]));
  const BestFit right = bestFit(*straight(p[2], p[3]), *straight(p[3], p[4]));
  const BestFit whole = bestFit(left.segment, right.segment);
  const double firstPass = std::max(left.error, right.error);
  ASSERT_GT(firstPass, 0.0);
  ASSERT_LT(firstPass + whole.error, 1.0);

  struct Case {
    double tolerance;
    std::int32_t segments;
  } cases[] = {
      {firstPass + whole.error, 2},                       // the total is not below the tolerance
      {(whole.error + firstPass + whole.error) / 2, 2},   // the second fit alone would pass
      {std::nextafter(firstPass + whole.error, 2.0), 1},  // just enough
  };
  for (const Case& c : cases) {
    auto curve = polyline({p[0], p[1], p[2], p[3], p[4]});
    curve->simplify(c.tolerance);
    ASSERT_EQ(curve->segmentCount(), c.segments) << c.tolerance;
    if (c.segments == 1) {
      EXPECT_TRUE(sameSegment(curve->segment(0), whole.segment));
    } else {
      EXPECT_TRUE(sameSegment(curve->segment(0), left.segment));
      EXPECT_TRUE(sameSegment(curve->segment(1), right.segment));
    }
  }
}

// A pair whose every fit costs 1e100 or more has no best segment and is never merged, however
// large the tolerance.
TEST_F(CurveFittingTest, PairWithoutAnyUsableFitStaysApart) {
  const double far = 1e60;
  const auto corner = [far] { return polyline({{0, 0, 0}, {far, 0, 0}, {far, far, 0}}); };
  auto curve = corner();
  curve->simplify(std::numeric_limits<double>::infinity());
  expectUnchanged(*curve, *corner());
}

}  // namespace
}  // namespace inkridge
