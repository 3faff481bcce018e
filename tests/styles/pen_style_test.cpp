#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "style_test_support.h"
#include "styles/drawing_functions.h"

namespace stylestest {
namespace {

using inkridge::depthFactor;
using inkridge::depthScaledRadius;
using PenStyleTest = StyleTest;
using enum inkridge::settings_table::pen::Parameter;

// "Pen" at s = 1 with one still sample: the image shows the disc itself.
ByteImage penDot(double x, double y, double depth, std::initializer_list<Setting> changes) {
  StrokeSet strokes;
  fill(strokes, 30, 30, segments(point(x, y, depth)));
  ByteImage image;
  drawInto(image, style(kPen), strokes, valuesOf(style(kPen), changes));
  return image;
}

TEST_F(PenStyleTest, DefaultRadiusGrowsWithNearness) {
  // s = 2 and "Radius" 0.7 give r0 = 1.4; "Depth->Radius" 50 acts as 50.5.
  const double r0 = 2 * 0.7 * 72 * (1.0 / 72);
  EXPECT_NEAR(depthFactor(0, 50.5) * r0 + 0.5, 1.2637, 1e-4);
  EXPECT_EQ(depthScaledRadius(0, 50.5, r0), 1);
  EXPECT_EQ(depthScaledRadius(127.5, 50.5, r0), 1);
  EXPECT_EQ(depthScaledRadius(255, 50.5, r0), 2);
  // Stored 100 acts as 100.1.
  EXPECT_NEAR(depthFactor(0, 100.1) * r0 + 0.5, 0.63874, 1e-5);
  EXPECT_EQ(depthScaledRadius(0, 100.1, r0), 0);
  EXPECT_EQ(depthScaledRadius(255, 100.1, r0), 3);
}

TEST_F(PenStyleTest, DiscOfRadiusRCoversItsIntegerPoints) {
  const int covered[] = {1, 5, 13, 29, 49};
  for (int r = 0; r <= 4; ++r) {
    const ByteImage image =
        penDot(12, 12, 127.5, {{kSupersampling, 1}, {kRadius, static_cast<double>(r)}});
    EXPECT_EQ(darkPixels(image), covered[r]) << "radius " << r;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        const bool inside = (x - 12) * (x - 12) + (y - 12) * (y - 12) <= r * r;
        EXPECT_EQ(channel(image, x, y, 2), inside ? 0 : 255) << x << "," << y;
      }
    }
  }
}

// The largest disc of the parameters' ranges, off-centre and reaching past two borders, is the
// set of truncated offsets k, l with k * k + l * l <= r * r, whole rows at a time as one by one.
TEST_F(PenStyleTest, TheLargestDiscIsExactlyItsTruncatedOffsets) {
  const double x = 250.3, y = 40.6;
  const std::int64_t r = depthScaledRadius(255, 100.1, 100);
  ASSERT_EQ(r, 190);
  StrokeSet strokes;
  fill(strokes, 300, 300, segments(point(x, y, 255)));
  ByteImage image;
  drawInto(image, style(kPen), strokes,
           valuesOf(style(kPen), {{kSupersampling, 1}, {kRadius, 100}, {kDepthToRadius, 100}}));
  std::vector<int> expected(300 * 300, 255);
  for (std::int64_t k = -r; k <= r; ++k) {
    for (std::int64_t l = -r; l <= r; ++l) {
      const auto px = static_cast<std::int64_t>(static_cast<double>(k) + x);
      const auto py = static_cast<std::int64_t>(static_cast<double>(l) + y);
      if (k * k + l * l <= r * r && px >= 0 && px < 300 && py >= 0 && py < 300)
        expected[static_cast<std::size_t>(py * 300 + px)] = 0;
    }
  }
  std::vector<int> drawn;
  for (int py = 0; py < 300; ++py) {
    for (int px = 0; px < 300; ++px) drawn.push_back(channel(image, px, py));
  }
  EXPECT_TRUE(drawn == expected);
}

TEST_F(PenStyleTest, DiscIsCentredOnTheUnroundedSample) {
  // At (12.7, 12.7) the offsets k, l go in before truncation: trunc(11.7) = 11 to trunc(13.7) = 13.
  const ByteImage image = penDot(12.7, 12.7, 127.5, {{kSupersampling, 1}, {kRadius, 1}});
  EXPECT_EQ(darkPixels(image), 5);
  EXPECT_EQ(channel(image, 11, 12), 0);
  EXPECT_EQ(channel(image, 13, 12), 0);
  EXPECT_EQ(channel(image, 12, 11), 0);
  EXPECT_EQ(channel(image, 12, 13), 0);
}

TEST_F(PenStyleTest, RadiusZeroSetsOnePixelWhateverTheDepth) {
  for (double depth : {0.0, 127.5, 255.0}) {
    const ByteImage image =
        penDot(7.9, 3.2, depth, {{kSupersampling, 1}, {kRadius, 0}, {kDepthToRadius, 100}});
    EXPECT_EQ(darkPixels(image), 1);
    EXPECT_EQ(channel(image, 7, 3), 0);
  }
}

TEST_F(PenStyleTest, DiscsAreClippedAtTheBorder) {
  EXPECT_EQ(darkPixels(penDot(0, 0, 127.5, {{kSupersampling, 1}, {kRadius, 1}})), 3);
  EXPECT_EQ(darkPixels(penDot(29, 29, 127.5, {{kSupersampling, 1}, {kRadius, 1}})), 3);
  EXPECT_EQ(darkPixels(penDot(-5, 10, 127.5, {{kSupersampling, 1}, {kRadius, 1}})), 0);
  EXPECT_EQ(darkPixels(penDot(10, 1e12, 127.5, {{kSupersampling, 1}, {kRadius, 1}})), 0);
}

TEST_F(PenStyleTest, SupersampledDefaultsShadeAlongTheGammaCurve) {
  // Default s = 2: a disc of radius 1 at buffer (20, 20) covers one sub-pixel of each of the
  // pixels around (10, 10), and two of the pixel beside them in x and y.
  const ByteImage image = penDot(10, 10, 127.5, {});
  EXPECT_EQ(channel(image, 10, 10), 136);  // buffer (20..21, 20..21): 3 of 4 covered
  EXPECT_EQ(channel(image, 9, 10), 224);   // (19, 20) only
  EXPECT_EQ(channel(image, 10, 9), 224);   // (20, 19) only
  EXPECT_EQ(darkPixels(image), 3);
}

}  // namespace
}  // namespace stylestest
