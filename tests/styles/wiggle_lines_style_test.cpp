#include "styles/wiggle_lines_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/saturating_trunc.h"
#include "style_test_support.h"
#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"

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

// The draw as it is defined, without its shortcuts: every line's disc at every sample, sub-pixel
// by sub-pixel and clipped to the buffer, then every pixel darkened by its covered share.
ByteImage plainWiggleDraw(const StrokeSet& strokes, const std::vector<double>& values,
                          double time) {
  ByteImage image;
  image.create(static_cast<std::uint16_t>(strokes.width),
               static_cast<std::uint16_t>(strokes.height), 255);
  const inkridge::DrawingSetup setup(style(kWiggleLines), strokes, image, values.data(), 72.0);
  const std::int64_t w = setup.bufferWidth;
  const std::int64_t h = setup.bufferHeight;
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(w * h), 0);
  inkridge::WiggleDisplacement lines(setup, time);
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    setup.walk(strokes.curve(c), lines.stepDivisor(),
               [&](const BezierSegment& segment, double t, double) {
                 const inkridge::StrokeSample at = setup.sampleAt(segment, t);
                 const std::int64_t r = lines.radiusAt(at.depth);
                 lines.moveTo(at);
                 for (std::int32_t k = 0; k < lines.lineCount(); ++k) {
                   std::int64_t x;
                   std::int64_t y;
                   lines.centre(k, x, y);
                   for (std::int64_t v = y - r; v <= y + r; ++v) {
                     for (std::int64_t u = x - r; u <= x + r; ++u) {
                       const bool inDisc = (u - x) * (u - x) + (v - y) * (v - y) <= r * r;
                       if (inDisc && u >= 0 && u < w && v >= 0 && v < h)
                         covered[static_cast<std::size_t>(v * w + u)] = 1;
                     }
                   }
                 }
               });
  }
  const std::int32_t s = setup.supersampling;
  for (std::int32_t py = 0; py < image.height; ++py) {
    for (std::int32_t px = 0; px < image.width; ++px) {
      std::int32_t n = 0;
      for (std::int32_t v = 0; v < s; ++v) {
        for (std::int32_t u = 0; u < s; ++u)
          n += covered[static_cast<std::size_t>((py * s + v) * w + px * s + u)];
      }
      if (n == 0) continue;
      const double uncovered = 1 - static_cast<double>(n) / static_cast<double>(s * s);
      const std::int32_t shade =
          inkridge::saturatingTrunc(255 * std::pow(uncovered, 1 / 2.2) + 0.5);
      for (std::int32_t c = 0; c < 3; ++c) {
        std::uint8_t& byte = image.pixels[py * image.stride + 3 * px + c];
        byte = static_cast<std::uint8_t>((byte * shade + 127) / 255);
      }
    }
  }
  return image;
}

// Curves that cross the picture's borders and run outside it, with depths from far to near so
// that the radius changes along them: from single sub-pixels to discs whose rows are long runs,
// wholly inside the buffer and clipped at every side.
TEST_F(WiggleLinesStyleTest, TheDrawMarksEveryDiscOfEveryLineAsThePlainForm) {
  StrokeSet strokes;
  fill(strokes, 70, 50,
       {line(-8, 3, 40, 45, 0), line(65, -6, 20, 30, 255), line(1, 48, 75, 47, 128),
        line(35, 25, 36, 24, 200), line(-30, -30, -2, 60, 90)});
  struct Case {
    double supersampling, lines, radius, amount, wavelength;
  };
  const Case cases[] = {{2, 3, 0.7, 50, 50}, {1, 1, 0, 0, 50},    {4, 2, 0.3, 12, 9},
                        {2, 5, 3, 20, 7},    {3, 2, 6, 40, 15},   {2, 1, 11, 8, 30},
                        {1, 4, 30, 60, 5},   {4, 3, 1.2, 100, 3}, {2, 2, -3, 20, 7}};
  for (const Case& c : cases) {
    for (double time : {0.0, 3.0}) {
      const auto values = valuesOf(style(kWiggleLines), {{kSupersampling, c.supersampling},
                                                         {kNumberOfLines, c.lines},
                                                         {kRadius, c.radius},
                                                         {kAmount, c.amount},
                                                         {kWavelength, c.wavelength},
                                                         {kDepthToRadius, 100}});
      ByteImage drawn;
      drawInto(drawn, style(kWiggleLines), strokes, values, time);
      EXPECT_TRUE(samePixels(drawn, plainWiggleDraw(strokes, values, time)))
          << "s " << c.supersampling << ", lines " << c.lines << ", radius " << c.radius
          << ", amount " << c.amount << ", wavelength " << c.wavelength << ", time " << time;
    }
  }
}

}  // namespace
}  // namespace stylestest
