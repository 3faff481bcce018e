// Stroke sets built by hand, white images and value arrays for the style tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "abi/settings_table.h"
#include "curves/stroke_set.h"
#include "frame/byte_image.h"
#include "styles/style_registry.h"
#include "support/leak_check.h"

namespace stylestest {

using inkridge::BezierSegment;
using inkridge::ByteImage;
using inkridge::StrokeCurve;
using inkridge::StrokeSet;
using inkridge::StrokeStyle;

using enum inkridge::settings_table::StyleIndex;

// The registry's styles live as long as the library: they are made before the fixture
// starts counting, so that they are not taken for a leak.
class StyleTest : public inktest::HostMemoryTest {
 protected:
  void SetUp() override {
    inkridge::styleAt(kPen);
    HostMemoryTest::SetUp();
  }
};

// A straight segment from (x0, y0) to (x1, y1) at one depth, control points at the thirds.
inline BezierSegment line(double x0, double y0, double x1, double y1, double depth) {
  const double x[4] = {x0, x0 + (x1 - x0) / 3, x0 + 2 * (x1 - x0) / 3, x1};
  const double y[4] = {y0, y0 + (y1 - y0) / 3, y0 + 2 * (y1 - y0) / 3, y1};
  const double d[4] = {depth, depth, depth, depth};
  return BezierSegment(x, y, d);
}

// A segment that stays at one point: its speed is 0, so the walk samples it once.
inline BezierSegment point(double x, double y, double depth) { return line(x, y, x, y, depth); }

inline std::unique_ptr<StrokeCurve> curveOf(const BezierSegment& segment) {
  auto curve = std::make_unique<StrokeCurve>();
  curve->appendSegment(segment);
  return curve;
}

// One curve of the segments in turn.
inline std::unique_ptr<StrokeCurve> curveOf(const std::vector<BezierSegment>& parts) {
  auto curve = std::make_unique<StrokeCurve>();
  for (const BezierSegment& segment : parts) curve->appendSegment(segment);
  return curve;
}

// A set of the given frame size holding one curve per segment.
inline void fill(StrokeSet& strokes, std::int32_t width, std::int32_t height,
                 const std::vector<BezierSegment>& segments) {
  strokes.width = width;
  strokes.height = height;
  for (const BezierSegment& segment : segments) strokes.append(curveOf(segment));
}

inline std::vector<BezierSegment> segments(const BezierSegment& a) { return {a}; }
inline std::vector<BezierSegment> segments(const BezierSegment& a, const BezierSegment& b) {
  return {a, b};
}

inline const StrokeStyle& style(std::int32_t index) { return *inkridge::styleAt(index); }

// The style's default drawing values, with some changed: {index, value} pairs.
struct Setting {
  std::int32_t index;
  double value;
};
inline std::vector<double> valuesOf(const StrokeStyle& s,
                                    std::initializer_list<Setting> changes = {}) {
  const auto cells = s.defaultCells();
  const auto values = s.cellsToValues(cells.data());
  std::vector<double> result(values.data(), values.data() + values.size());
  for (const Setting& change : changes)
    result[static_cast<std::size_t>(change.index)] = change.value;
  return result;
}

inline std::uint8_t channel(const ByteImage& image, int x, int y, int c = 0) {
  return image.pixels[y * image.stride + 3 * x + c];
}

inline int darkPixels(const ByteImage& image) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += channel(image, x, y) != 255 ? 1 : 0;
  }
  return n;
}

inline bool samePixels(const ByteImage& a, const ByteImage& b) {
  return a.byteCount() == b.byteCount() && std::memcmp(a.pixels, b.pixels, a.byteCount()) == 0;
}

// Draws with the style into a new white image of the strokes' frame size.
inline void drawInto(ByteImage& image, const StrokeStyle& s, const StrokeSet& strokes,
                     const std::vector<double>& values, double time = 0) {
  image.create(static_cast<std::uint16_t>(strokes.width),
               static_cast<std::uint16_t>(strokes.height), 255);
  s.draw(strokes, image, values.data(), time, 72.0, 2.2);
}

}  // namespace stylestest
