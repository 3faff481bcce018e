#include "styles/ink_brush_style.h"

#include <gtest/gtest.h>

#include <cmath>

#include "style_test_support.h"

namespace stylestest {
namespace {

using inkridge::BrushHair;
using inkridge::brushHair;
using inkridge::BrushShape;
using inkridge::hairJitter;
using InkBrushStyleTest = StyleTest;
using enum inkridge::settings_table::ink_brush::Parameter;

// The defaults: s = 2, three hairs, distance 1, hair radius 0.7 (as 1.4 buffer pixels),
// both irregularities 10.
BrushShape defaultBrush() { return {2, 3, 1, 2 * 0.7 * 72 * (1.0 / 72), 10, 10, 72}; }

TEST_F(InkBrushStyleTest, DefaultHairsSitOnAnIrregularRing) {
  EXPECT_EQ(hairJitter(0, 2.652474566, 1000), -0.5);
  EXPECT_EQ(hairJitter(0, 3.374567986, 10000), -0.5);
  struct Expected {
    double dx, dy, radius;
  };
  const Expected expected[] = {
      {1.81, 0, 1.267}, {-1.0268586, 1.7788249, 1.5322659}, {-0.9522322, -1.6488442, 1.2933972}};
  for (std::int32_t h = 0; h < 3; ++h) {
    const BrushHair hair = brushHair(defaultBrush(), h);
    EXPECT_NEAR(hair.dx, expected[h].dx, 1e-7) << h;
    EXPECT_NEAR(hair.dy, expected[h].dy, 1e-7) << h;
    EXPECT_NEAR(hair.radius, expected[h].radius, 1e-7) << h;
  }
  // Distance and radius factors of hairs 1 and 2, seen through the offset length and radius.
  EXPECT_NEAR(std::hypot(brushHair(defaultBrush(), 1).dx, brushHair(defaultBrush(), 1).dy),
              2 * 1.0269684, 1e-6);
  EXPECT_NEAR(brushHair(defaultBrush(), 2).radius / 1.4, 0.9238552, 1e-7);
}

TEST_F(InkBrushStyleTest, WithoutIrregularityTheHairsAreEqual) {
  BrushShape brush = defaultBrush();
  brush.distanceIrregularity = 0;
  brush.radiusIrregularity = 0;
  for (std::int32_t h = 0; h < 3; ++h) {
    const BrushHair hair = brushHair(brush, h);
    EXPECT_NEAR(std::hypot(hair.dx, hair.dy), 2.0, 1e-12) << h;
    EXPECT_EQ(hair.radius, brush.hairRadius) << h;
  }
}

TEST_F(InkBrushStyleTest, ASingleHairRunsBesideTheCurveInX) {
  BrushShape brush = defaultBrush();
  brush.hairCount = 1;
  const BrushHair hair = brushHair(brush, 0);
  EXPECT_NEAR(hair.dx, 2 * (1 - 10 * 0.0095), 1e-15);
  EXPECT_EQ(hair.dy, 0);
}

// Column x's dark pixels in the image.
int darkInColumn(const ByteImage& image, int x) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) n += channel(image, x, y) != 255 ? 1 : 0;
  return n;
}

// One centred hair of radius 3.5 at s = 1 along a horizontal line, with the given "Fade Out".
ByteImage fadingLine(double fadeOut, double x0 = 10, double x1 = 90) {
  StrokeSet strokes;
  fill(strokes, 100, 40, segments(line(x0, 20, x1, 20, 127.5)));
  ByteImage image;
  drawInto(image, style(kInkBrush), strokes,
           valuesOf(style(kInkBrush), {{kSupersampling, 1},
                                       {kNumberOfHairs, 1},
                                       {kDistanceOfHairs, 0},
                                       {kRadiusOfHairs, 3.5},
                                       {kIrregularityOfDistance, 0},
                                       {kIrregularityOfRadius, 0},
                                       {kFadeOut, fadeOut}}));
  return image;
}

TEST_F(InkBrushStyleTest, HairsThinOutAlongEachCurve) {
  const ByteImage faded = fadingLine(100);
  EXPECT_EQ(darkInColumn(faded, 12), 7);
  EXPECT_LT(darkInColumn(faded, 50), 7);
  EXPECT_EQ(darkInColumn(faded, 88), 1);
  // Stored 0 still thins by up to half a percent: not enough to lose a pixel here, where the
  // faded radius stays above 3.
  const ByteImage kept = fadingLine(0);
  EXPECT_EQ(darkInColumn(kept, 50), 7);
  EXPECT_EQ(darkInColumn(kept, 88), 7);
}

TEST_F(InkBrushStyleTest, EachCurveFadesOverItsOwnLength) {
  // A curve half as long reaches the same thinning at its own end.
  const ByteImage longLine = fadingLine(100, 10, 90);
  const ByteImage shortLine = fadingLine(100, 10, 50);
  EXPECT_EQ(darkInColumn(shortLine, 12), 7);
  EXPECT_EQ(darkInColumn(shortLine, 48), 1);
  EXPECT_GT(darkInColumn(longLine, 48), 1);
}

TEST_F(InkBrushStyleTest, ACurveWithoutLengthDrawsNothing) {
  StrokeSet strokes;
  fill(strokes, 30, 30, segments(point(15, 15, 200)));
  ByteImage image;
  drawInto(image, style(kInkBrush), strokes, valuesOf(style(kInkBrush)));
  EXPECT_EQ(darkPixels(image), 0);
}

}  // namespace
}  // namespace stylestest
