#include "styles/wiggle_lines_style.h"

#include <gtest/gtest.h>

#include <cmath>

#include "style_test_support.h"
#include "styles/drawing_functions.h"

namespace stylestest {
namespace {

using inkridge::lineShift;
using inkridge::splineWeights;
using inkridge::wiggleScale;
using WiggleLinesStyleTest = StyleTest;
using enum inkridge::settings_table::wiggle_lines::Parameter;

TEST_F(WiggleLinesStyleTest, EachLineHasItsOwnShift) {
  EXPECT_EQ(lineShift(0), 0);
  EXPECT_NEAR(lineShift(1), 0.48652627, 1e-8);
  EXPECT_NEAR(lineShift(2), 0.8264223062, 1e-10);
  EXPECT_NEAR(lineShift(3), 0.05328759, 1e-8);
}

TEST_F(WiggleLinesStyleTest, WiggleScaleGrowsWithVariationAndTime) {
  EXPECT_EQ(wiggleScale(0.5, 0), 1);
  EXPECT_EQ(wiggleScale(0, 1000), 1);
  EXPECT_NEAR(wiggleScale(0.5, 1), 1.0004673755, 1e-12);
}

TEST_F(WiggleLinesStyleTest, SplineWeightsSumToOne) {
  for (double f : {0.0, 0.25, 0.5, 0.999}) {
    const auto w = splineWeights(f);
    EXPECT_NEAR(w.w[0] + w.w[1] + w.w[2], 1, 1e-15) << f;
  }
  const auto half = splineWeights(0.5);
  EXPECT_EQ(half.w[0], 0.125);
  EXPECT_EQ(half.w[1], 0.75);
  EXPECT_EQ(half.w[2], 0.125);
}

TEST_F(WiggleLinesStyleTest, LineRadiusFollowsDepthLikePen) {
  // Defaults: s = 2, "Radius" 0.7, "Depth->Radius" 50 acting as 50.5.
  const double r0 = 2 * 0.7 * 72 * (1.0 / 72);
  EXPECT_EQ(inkridge::depthScaledRadius(0, 50.5, r0), 1);
  EXPECT_EQ(inkridge::depthScaledRadius(127.5, 50.5, r0), 1);
  EXPECT_EQ(inkridge::depthScaledRadius(255, 50.5, r0), 2);
}

ByteImage wiggleDraw(const StrokeSet& strokes, std::initializer_list<Setting> changes,
                     double time = 0) {
  ByteImage image;
  drawInto(image, style(kWiggleLines), strokes, valuesOf(style(kWiggleLines), changes), time);
  return image;
}

TEST_F(WiggleLinesStyleTest, WithoutAmountEveryLineIsTheDiscOnTheWholeSamplePixel) {
  StrokeSet strokes;
  fill(strokes, 30, 30, segments(point(10.7, 12.9, 127.5)));
  // s = 1, radius 2: the disc is centred on (trunc X, trunc Y), offsets added after truncation.
  const ByteImage image = wiggleDraw(strokes, {{kSupersampling, 1}, {kRadius, 2}, {kAmount, 0}});
  EXPECT_EQ(darkPixels(image), 13);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool inside = (x - 10) * (x - 10) + (y - 12) * (y - 12) <= 4;
      EXPECT_EQ(channel(image, x, y), inside ? 0 : 255) << x << "," << y;
    }
  }
}

TEST_F(WiggleLinesStyleTest, LinesStayWithinHalfTheAmountOfTheCurve) {
  StrokeSet strokes;
  fill(strokes, 60, 60, segments(point(30.5, 30.5, 127.5)));
  // Twenty lines of radius 0 at s = 1, amount 20: every displacement lies in [-10, 10).
  const ByteImage image = wiggleDraw(
      strokes,
      {{kSupersampling, 1}, {kNumberOfLines, 20}, {kRadius, 0}, {kAmount, 20}, {kWavelength, 7}});
  EXPECT_GT(darkPixels(image), 5);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (channel(image, x, y) == 255) continue;
      EXPECT_LE(std::abs(x - 30), 10) << x << "," << y;
      EXPECT_LE(std::abs(y - 30), 10) << x << "," << y;
    }
  }
}

// The costliest ends of the ranges: twenty lines, the largest radius and amount and the
// shortest wavelength sample the stroke 20,000 times per sub-pixel, each line's disc wider
// than the picture. The discs soon cover everything, and the draw stops stamping then.
TEST_F(WiggleLinesStyleTest, TheCostliestParametersCoverThePictureAndFinish) {
  StrokeSet strokes;
  fill(strokes, 80, 60, segments(line(30, 30, 50, 32, 255)));
  const ByteImage image = wiggleDraw(strokes, {{kSupersampling, 4},
                                               {kNumberOfLines, 20},
                                               {kRadius, 100},
                                               {kDepthToRadius, 100},
                                               {kAmount, 1000},
                                               {kWavelength, 0.1}});
  EXPECT_EQ(darkPixels(image), 80 * 60);
}

TEST_F(WiggleLinesStyleTest, PatternChangesWithTimeOnlyWithVariation) {
  StrokeSet strokes;
  fill(strokes, 120, 60, segments(line(5, 30, 115, 25, 128), line(60, 5, 62, 55, 200)));
  const ByteImage still = wiggleDraw(strokes, {{kFrameToFrameVariation, 0}}, 0);
  EXPECT_TRUE(samePixels(still, wiggleDraw(strokes, {{kFrameToFrameVariation, 0}}, 7.5)));
  const ByteImage first = wiggleDraw(strokes, {}, 0);
  EXPECT_TRUE(samePixels(first, still)) << "at time 0 the variation does not matter";
  EXPECT_TRUE(samePixels(first, wiggleDraw(strokes, {}, 0)));
  EXPECT_FALSE(samePixels(first, wiggleDraw(strokes, {}, 1)));
}

TEST_F(WiggleLinesStyleTest, LeftOfThePictureTheLinesStayOnTheCurve) {
  // Samples at X < 0 have a negative lattice column, where the hash has no value: they draw
  // the undisplaced line, exactly as "Amount" 0 would.
  for (double x : {-0.5, -1.5, -3.0, -1e12}) {
    StrokeSet strokes;
    fill(strokes, 30, 30, segments(point(x, 10, 127.5)));
    const ByteImage shifted = wiggleDraw(strokes, {{kSupersampling, 1}, {kRadius, 2}});
    const ByteImage onCurve =
        wiggleDraw(strokes, {{kSupersampling, 1}, {kRadius, 2}, {kAmount, 0}});
    EXPECT_TRUE(samePixels(shifted, onCurve)) << x;
  }
  StrokeSet border;
  fill(border, 30, 30, segments(point(-0.5, 10, 127.5)));
  EXPECT_EQ(darkPixels(wiggleDraw(border, {{kSupersampling, 1}, {kRadius, 2}})), 9)
      << "the disc at (0, 10), clipped";

  // A curve that runs in from the left draws both parts without trouble.
  StrokeSet crossing;
  fill(crossing, 40, 30, segments(line(-20, 15, 30, 15, 128)));
  const ByteImage image = wiggleDraw(crossing, {});
  EXPECT_GT(darkPixels(image), 20);
  EXPECT_TRUE(samePixels(image, wiggleDraw(crossing, {})));
}

}  // namespace
}  // namespace stylestest
