/*
 * Checks the pencil stroke at two levels. The first tests call the stamp arithmetic and the paper
 * noise directly and compare them with worked numbers; the later ones draw small stroke sets
 * through the whole style and look at the pixels. The drawing tests share one helper, which starts
 * from the style's defaults and replaces just the parameters a test names.
 */
#include "styles/pencil_style.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "style_test_support.h"

namespace stylestest {
namespace {

using inkridge::paperNoise;
using inkridge::PencilShape;
using inkridge::PencilStamp;
using inkridge::pencilStamp;
using inkridge::pressureByte;
using PencilStyleTest = StyleTest;
using enum inkridge::settings_table::pencil::Parameter;

// The defaults: s = 1, "Radius" 2, "Pressure" 40, "Depth->Radius" 50, "Depth->Pressure" 20.
const PencilShape kDefaultPencil{1 * 2.0 * 72 * (1.0 / 72), 40 * 0.01, 50 * 0.01, 20 * 0.01};

// d2 is the squared distance from the centre. The byte is 255 * pressure * (1 - d2 / r^2), cut to
// an integer: with pressure 0.4 and radius 2, d2 = 1 gives 76.5 and so 76, and d2 = 4 lies on the
// rim and gives 0.
TEST_F(PencilStyleTest, PressureFallsFromTheCentreToTheRim) {
  const PencilStamp mid = pencilStamp(kDefaultPencil, 127.5);
  EXPECT_EQ(mid.radius, 2);
  EXPECT_NEAR(mid.pressure, 0.4, 1e-15);
  const int expected[] = {102, 76, 51, 25, 0};
  for (int d2 = 0; d2 <= 4; ++d2) EXPECT_EQ(pressureByte(mid, d2), expected[d2]) << d2;

  // Depth shifts the pressure by its share times (depth / 255 - 0.5): 0.4 + 0.2 * 0.5 = 0.5 at
  // 255, and 0.3 at 0.
  const PencilStamp near = pencilStamp(kDefaultPencil, 255);
  EXPECT_EQ(near.radius, 3);
  EXPECT_NEAR(near.pressure, 0.5, 1e-15);
  EXPECT_EQ(pressureByte(near, 0), 127);

  const PencilStamp far = pencilStamp(kDefaultPencil, 0);
  EXPECT_EQ(far.radius, 1);
  EXPECT_NEAR(far.pressure, 0.3, 1e-15);
  EXPECT_EQ(pressureByte(far, 0), 76);
  EXPECT_EQ(pressureByte(far, 1), 0);
}

// The stamp itself keeps 1 + 1 * 0.5 = 1.5; the limit applies when the byte is made. Radius 0 has
// to yield 0 even at the centre, where d2 / r^2 would be 0 / 0.
TEST_F(PencilStyleTest, PressureIsClampedToOneAndZeroRadiusLaysNone) {
  const PencilShape hard{2, 1, 0.5, 1};
  const PencilStamp stamp = pencilStamp(hard, 255);
  EXPECT_NEAR(stamp.pressure, 1.5, 1e-15);
  EXPECT_EQ(pressureByte(stamp, 0), 255);
  EXPECT_EQ(pressureByte(PencilStamp{0, 0.4}, 0), 0);
}

TEST_F(PencilStyleTest, PaperNoiseStaysInItsRange) {
  // Both start beyond the far end of the allowed range, so the first sample replaces them.
  double lowest = 2;
  double highest = -1;
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 60; ++i) {
      const double n = paperNoise(i / 2.5, j / 2.5);
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LT(highest, 1.5);
  EXPECT_GT(highest - lowest, 0.5) << "a texture, not a constant";
}

ByteImage pencilDraw(StrokeSet& strokes, std::initializer_list<Setting> changes) {
  ByteImage image;
  drawInto(image, style(kPencil), strokes, valuesOf(style(kPencil), changes));
  return image;
}

TEST_F(PencilStyleTest, NoRadiusOrNoPressureDrawsNothing) {
  StrokeSet strokes;
  fill(strokes, 60, 40, segments(line(5, 20, 55, 22, 200)));
  EXPECT_GT(darkPixels(pencilDraw(strokes, {})), 10);
  EXPECT_EQ(darkPixels(pencilDraw(strokes, {{kRadius, 0}})), 0);
  // "Pressure" 0 is not enough by itself: at depth 200 the depth share would still add some.
  EXPECT_EQ(darkPixels(pencilDraw(strokes, {{kPressure, 0}, {kDepthToPressure, 0}})), 0);
}

// The noise varies with position, so the centre is tried at fifteen places.
TEST_F(PencilStyleTest, FullPressureNearTheCameraAlwaysCoversTheCentre) {
  for (double x : {3.0, 11.0, 17.0, 23.0, 29.0}) {
    for (double y : {4.0, 13.0, 19.0}) {
      StrokeSet strokes;
      fill(strokes, 32, 24, segments(point(x, y, 255)));
      const ByteImage image = pencilDraw(strokes, {{kPressure, 100}, {kDepthToPressure, 100}});
      EXPECT_EQ(channel(image, static_cast<int>(x), static_cast<int>(y)), 0) << x << "," << y;
    }
  }
}

// Adding up pressures would darken the second and third drawings. The stamp at depth 60 is both
// weaker and no larger than the one at 255, so it must leave no trace.
TEST_F(PencilStyleTest, OverlappingStampsKeepTheLargerPressure) {
  StrokeSet once;
  fill(once, 40, 40, segments(point(20, 20, 255)));
  StrokeSet twice;
  fill(twice, 40, 40, segments(point(20, 20, 255), point(20, 20, 255)));
  StrokeSet weaker;
  fill(weaker, 40, 40, segments(point(20, 20, 255), point(20, 20, 60)));
  const ByteImage reference = pencilDraw(once, {{kRadius, 6}, {kPressure, 70}});
  EXPECT_GT(darkPixels(reference), 5);
  EXPECT_TRUE(samePixels(reference, pencilDraw(twice, {{kRadius, 6}, {kPressure, 70}})));
  EXPECT_TRUE(samePixels(reference, pencilDraw(weaker, {{kRadius, 6}, {kPressure, 70}})));
}

}  // namespace
}  // namespace stylestest
