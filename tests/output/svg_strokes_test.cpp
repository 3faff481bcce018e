#include "output/svg_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "../styles/style_test_support.h"

namespace inkhost {
namespace {

using namespace stylestest;

std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

std::string group(const StrokeSet& strokes, std::int32_t index,
                  std::initializer_list<Setting> changes = {}, double time = 0) {
  const auto values = valuesOf(style(index), changes);
  return svgStrokeGroup("creases", strokes, style(index), values.data(), time, strokes.width,
                        strokes.height);
}

using SvgStrokes = StyleTest;

// "Pen" at s = 2, radius 0.7, Depth->Radius 50: a disc of radius 1 far away and 2 near, so
// 3 and 5 sub-pixels, 1.5 and 2.5 pixels across.
TEST_F(SvgStrokes, PenWidthsFollowTheRadiusAndTheDepth) {
  StrokeSet strokes;
  fill(strokes, 40, 30, segments(line(5, 5, 35, 5, 0), line(35, 5, 35, 25, 255)));
  const std::string svg = group(strokes, kPen);
  EXPECT_EQ(matches(svg, "stroke-width=\"([0-9.]+)\""), (std::vector<std::string>{"1.5", "2.5"}));
  EXPECT_NE(svg.find("<g id=\"creases\" class=\"Pen\""), std::string::npos);
  // The stroke sits where the raster's discs do: the picture pixel of the curve itself.
  EXPECT_NE(svg.find("M 5 5 C 15 5 25 5 35 5"), std::string::npos) << svg;

  // One curve whose width changes between its segments is split there.
  StrokeSet joined;
  joined.width = 40;
  joined.height = 30;
  joined.append(curveOf(segments(line(5, 5, 35, 5, 0), line(35, 5, 35, 25, 255))));
  EXPECT_EQ(matches(group(joined, kPen), "<path d=\"(M)").size(), 2u);
  EXPECT_EQ(matches(group(joined, kPen, {{2, 0}}), "<path d=\"(M)").size(), 1u);

  // Within one segment that comes nearer, the path is cut where the raster's radius grows.
  StrokeSet nearing;
  const double x[4] = {5, 15, 25, 35}, y[4] = {5, 5, 5, 5}, depth[4] = {0, 85, 170, 255};
  nearing.width = 40;
  nearing.height = 30;
  auto ramp = std::make_unique<StrokeCurve>();
  ramp->appendSegment(BezierSegment(x, y, depth));
  nearing.append(std::move(ramp));
  const std::string cut = group(nearing, kPen);
  EXPECT_EQ(matches(cut, "stroke-width=\"([0-9.]+)\""), (std::vector<std::string>{"1.5", "2.5"}));
  const auto starts = matches(cut, "<path d=\"M ([0-9.]+) 5 ");
  const auto ends = matches(cut, " ([0-9.]+) 5\" stroke-width");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(starts[0], "5");
  EXPECT_EQ(starts[1], ends[0]);  // the second piece goes on where the first ends
  EXPECT_EQ(ends[1], "35");
}

TEST_F(SvgStrokes, InkBrushHairsArePathsOfTheirOwn) {
  StrokeSet strokes;
  fill(strokes, 60, 40, segments(line(5, 10, 55, 10, 128), line(5, 30, 55, 30, 128)));
  EXPECT_EQ(matches(group(strokes, kInkBrush), "<g (class=\"hair\")").size(), 2u * 3u);
  EXPECT_EQ(matches(group(strokes, kInkBrush, {{1, 7}}), "<g (class=\"hair\")").size(), 2u * 7u);

  // Fade Out thins the hairs towards the curve's end, segment by segment.
  StrokeSet faded;
  faded.width = 60;
  faded.height = 40;
  auto curve = std::make_unique<StrokeCurve>();
  for (int i = 0; i < 5; ++i) curve->appendSegment(line(5 + 10 * i, 20, 15 + 10 * i, 20, 128));
  faded.append(std::move(curve));
  const auto widths =
      matches(group(faded, kInkBrush, {{1, 1}, {3, 3}, {7, 100}}), "stroke-width=\"([0-9.]+)\"");
  ASSERT_FALSE(widths.empty());
  EXPECT_GT(std::stod(widths.front()), std::stod(widths.back()));
}

TEST_F(SvgStrokes, PencilIsThinnerThanItsDiscWithThePressureAsOpacity) {
  StrokeSet strokes;
  fill(strokes, 60, 40, segments(line(5, 20, 55, 22, 127.5)));
  // s = 1, Radius 2: a disc of radius 2, the stroke its inner half; Pressure 40.
  const std::string svg = group(strokes, kPencil);
  EXPECT_EQ(matches(svg, "stroke-width=\"([0-9.]+)\""), (std::vector<std::string>{"2"}));
  EXPECT_EQ(matches(svg, "stroke-opacity=\"([0-9.]+)\""), (std::vector<std::string>{"0.4"}));
}

// Every point of a wiggly line lies on a pixel that the style's raster draw darkens.
TEST_F(SvgStrokes, WiggleLinesFollowTheRastersDisplacement) {
  StrokeSet strokes;
  fill(strokes, 120, 80, segments(line(10, 40, 110, 40, 128)));
  const std::initializer_list<Setting> changes = {{1, 1}, {4, 40}, {5, 20}};
  const double time = 3;
  const std::string svg = group(strokes, kWiggleLines, changes, time);
  ByteImage image;
  drawInto(image, style(kWiggleLines), strokes, valuesOf(style(kWiggleLines), changes), time);
  std::vector<double> coordinates;
  for (const std::string& d : matches(svg, "<path d=\"([^\"]*)\"")) {
    std::istringstream words(d);
    std::string word;
    while (words >> word) {
      if (word != "M" && word != "L") coordinates.push_back(std::stod(word));
    }
  }
  ASSERT_GT(coordinates.size(), 20u);
  double largestShift = 0;
  for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) {
    const auto x = static_cast<std::int32_t>(coordinates[i]);
    const auto y = static_cast<std::int32_t>(coordinates[i + 1]);
    EXPECT_LT(image.pixels[y * image.stride + 3 * x], 255) << x << ", " << y;
    largestShift = std::max(largestShift, std::abs(coordinates[i + 1] - 40));
  }
  // The line does wander off the curve.
  EXPECT_GT(largestShift, 3);
}

// The rows of the paths' starting points.
std::vector<double> startRows(const std::string& svg) {
  std::vector<double> rows;
  for (const std::string& row : matches(svg, "<path d=\"M [-0-9.]+ ([-0-9.]+) ")) {
    rows.push_back(std::stod(row));
  }
  return rows;
}

// A line set's group holds the curves it owns, in its colour, in every style: each curve's
// paths as in the group of all of them.
TEST_F(SvgStrokes, AGroupCanHoldSomeCurvesInAColour) {
  StrokeSet strokes;
  fill(strokes, 60, 120, segments(line(5, 10, 55, 10, 128), line(5, 100, 55, 100, 128)));
  for (const std::int32_t index : {kPen, kInkBrush, kWiggleLines, kPencil}) {
    const auto values = valuesOf(style(index), {});
    const auto groupOf = [&](const SvgCurves& curves) {
      return svgStrokeGroup("set.creases", strokes, style(index), values.data(), 0, strokes.width,
                            strokes.height, curves);
    };
    const std::string second = groupOf({"#1e3cc8", {false, true}});
    EXPECT_NE(second.find("class=\"" + std::string(style(index).name()) +
                          "\" fill=\"none\" stroke=\"#1e3cc8\""),
              std::string::npos)
        << second;
    std::vector<double> lowerRows = startRows(groupOf({}));
    std::erase_if(lowerRows, [](double row) { return row < 55; });
    EXPECT_FALSE(lowerRows.empty()) << index;
    EXPECT_EQ(startRows(second), lowerRows) << index;
    EXPECT_EQ(groupOf({"black", {false, false}}).find("<path"), std::string::npos) << index;
  }
}

}  // namespace
}  // namespace inkhost
