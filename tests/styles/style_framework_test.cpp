// The parts all styles share: registry, parameter lists, value formats, coverage, the walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "style_test_support.h"
#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/style_registry.h"
#include "styles/subpixel_buffer.h"

namespace stylestest {
namespace {

using namespace inkridge;

using StyleFramework = StyleTest;

std::string text(const HostString& s) { return std::string(s.data(), s.size()); }

TEST_F(StyleFramework, RegistryHoldsTheFourStylesInIndexOrder) {
  const char* names[] = {"Pen", "Ink Brush", "Wiggle Lines", "Pencil"};
  const std::int32_t counts[] = {3, 8, 7, 6};
  for (std::int32_t i = 0; i < kStyleCount; ++i) {
    const StrokeStyle* s = styleAt(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s->name()), names[i]);
    EXPECT_EQ(s->parameterCount(), counts[i]);
    EXPECT_EQ(styleAt(i), s) << "the styles are made once";
  }
}

TEST_F(StyleFramework, IndicesThatNameNoStyleYieldNull) {
  for (std::int32_t index : {-1, 4, 5, 1000, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(styleAt(index), nullptr) << index;
  }
}

TEST_F(StyleFramework, FailedCreationReleasesWhatWasMadeAndStaysUnusable) {
  const std::int64_t allocations = inktest::forEachAllocationFailure([](std::int64_t failing) {
    StyleRegistry registry;
    if (inkhost::refusedAllocations() > 0 && !registry.usable()) {
      // Creation is never retried: every later lookup, of every index, yields null.
      inkhost::failAllocation(0);
      for (int round = 0; round < 2; ++round) {
        for (std::int32_t i = -1; i <= kStyleCount; ++i) {
          EXPECT_EQ(registry.styleAt(i), nullptr) << "failing " << failing << " index " << i;
        }
      }
    } else {
      ASSERT_TRUE(registry.usable()) << "failing " << failing;
      EXPECT_EQ(text(registry.styleAt(3)->name()), "Pencil");
    }
  });
  EXPECT_GE(allocations, 4) << "each style is an allocation of its own";
}

struct ParameterRow {
  std::int32_t style;
  std::int32_t index;
  const char* label;
  bool isInteger;
  double minimum;
  double maximum;
  double defaultValue;
};

TEST_F(StyleFramework, EveryParameterHasItsLabelKindRangeAndDefault) {
  const ParameterRow rows[] = {
      {kPen, 0, "Supersampling", true, 1, 4, 2},
      {kPen, 1, "Radius", false, 0, 100, 0.7},
      {kPen, 2, "Depth->Radius", true, 0, 100, 50},
      {kInkBrush, 0, "Supersampling", true, 1, 4, 2},
      {kInkBrush, 1, "Number of Hairs", true, 1, 20, 3},
      {kInkBrush, 2, "Distance of Hairs", false, 0, 100, 1},
      {kInkBrush, 3, "Radius of Hairs", false, 0, 100, 0.7},
      {kInkBrush, 4, "Irregularity of Distance", true, 0, 100, 10},
      {kInkBrush, 5, "Irregularity of Radius", true, 0, 100, 10},
      {kInkBrush, 6, "Depth->Hair Distance", true, 0, 100, 50},
      {kInkBrush, 7, "Fade Out", true, 0, 100, 50},
      {kWiggleLines, 0, "Supersampling", true, 1, 4, 2},
      {kWiggleLines, 1, "Number of Lines", true, 1, 20, 3},
      {kWiggleLines, 2, "Radius", false, 0, 100, 0.7},
      {kWiggleLines, 3, "Depth->Radius", true, 0, 100, 50},
      {kWiggleLines, 4, "Amount", false, 0, 1000, 50},
      {kWiggleLines, 5, "Wavelength", false, 0.1, 1000, 50},
      {kWiggleLines, 6, "Frame-to-Frame Variation", true, 0, 100, 50},
      {kPencil, 0, "Supersampling", true, 1, 4, 1},
      {kPencil, 1, "Radius", false, 0, 100, 2},
      {kPencil, 2, "Pressure", true, 0, 100, 40},
      {kPencil, 3, "Paper Structure Size", false, 0.01, 50, 2},
      {kPencil, 4, "Depth->Radius", true, 0, 100, 50},
      {kPencil, 5, "Depth->Pressure", true, 0, 100, 20},
  };
  for (const ParameterRow& row : rows) {
    const StrokeStyle& s = style(row.style);
    SCOPED_TRACE(text(s.name()) + " parameter " + std::to_string(row.index));
    EXPECT_EQ(text(s.parameterLabel(row.index)), row.label);
    EXPECT_EQ(s.isIntegerParameter(row.index), row.isInteger);
    EXPECT_EQ(s.parameterMinimum(row.index), row.minimum);
    EXPECT_EQ(s.parameterMaximum(row.index), row.maximum);
    EXPECT_EQ(s.parameterDefault(row.index), row.defaultValue);
  }
}

TEST_F(StyleFramework, DefaultCellsTravelAsIntegersAndFloats) {
  const StrokeStyle& pen = style(kPen);
  const HostArray<ParameterCell> cells = pen.defaultCells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].integer, 2);
  EXPECT_EQ(cells[1].real, 0.7f);
  EXPECT_EQ(cells[2].integer, 50);

  const HostArray<double> values = pen.cellsToValues(cells.data());
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 2.0);
  EXPECT_EQ(values[1], static_cast<double>(0.7f));
  EXPECT_NE(values[1], 0.7);
  EXPECT_NEAR(values[1], 0.699999988079071, 1e-15);
  EXPECT_EQ(values[2], 50.0);
}

TEST_F(StyleFramework, PrepareValuesPullsIntoRangeWithTheHalfUnitForIntegers) {
  struct Case {
    double stored;
    double prepared;
    std::int32_t whole;
  };
  // Pen's "Depth->Radius": integer, 0 to 100.
  for (Case c : {Case{50, 50.5, 50}, Case{0, 0.5, 0}, Case{100, 100 + 0.1, 100},
                 Case{3.7, 3.7 + 0.5, 4}, Case{-5, 0 + 0.1, 0}, Case{250, 100 + 0.1, 100}}) {
    double values[3] = {2, 0.7, c.stored};
    style(kPen).prepareValues(values);
    EXPECT_EQ(values[2], c.prepared) << c.stored;
    EXPECT_EQ(static_cast<std::int32_t>(values[2]), c.whole) << c.stored;
  }
  // "Wiggle Lines" "Wavelength": real, 0.1 to 1000.
  for (auto [stored, prepared] : {std::pair{0.0, 0.1}, {5000.0, 1000.0}, {50.0, 50.0}}) {
    std::vector<double> values = valuesOf(style(kWiggleLines), {{5, stored}});
    style(kWiggleLines).prepareValues(values.data());
    EXPECT_EQ(values[5], prepared) << stored;
  }
}

TEST_F(StyleFramework, DepthFactorSpansNinetyPercentOfItsPercentageEitherWay) {
  EXPECT_EQ(1.8 / 255, 0.007058823529411765);
  EXPECT_NEAR(depthFactor(0, 100), 0.1, 1e-15);
  EXPECT_NEAR(depthFactor(127.5, 100), 1.0, 1e-15);
  EXPECT_NEAR(depthFactor(255, 100), 1.9, 1e-15);
  EXPECT_NEAR(depthFactor(0, 0.5), 0.9955, 1e-15);
  EXPECT_NEAR(depthFactor(255, 0.5), 1.0045, 1e-15);
}

TEST_F(StyleFramework, SineHashAndFracStayInTheUnitInterval) {
  EXPECT_EQ(frac(-0.25), 0.75);
  EXPECT_EQ(frac(3.0), 0.0);
  for (double p = 0; p < 40; p += 1) {
    for (double q = -20; q < 20; q += 1) {
      const double h = sineHash(p, q, 13.523, 5343.937, 7656.567);
      EXPECT_GE(h, 0);
      EXPECT_LT(h, 1);
    }
  }
}

// One pixel per coverage count 0 to 4, drawn at s = 2 over pixels of the given value.
std::vector<int> resolvedShades(std::uint8_t value) {
  ByteImage image;
  image.create(5, 1, value);
  SubpixelBuffer coverage(10, 2);
  for (int x = 0; x < 5; ++x) {
    for (int n = 0; n < x; ++n) coverage.mark(2 * x + n % 2, n / 2);
  }
  resolveCoverage(coverage, 2, image, 2.2);
  std::vector<int> shades;
  for (int x = 0; x < 5; ++x) {
    for (int c = 1; c < 3; ++c) EXPECT_EQ(channel(image, x, 0, c), channel(image, x, 0, 0));
    shades.push_back(channel(image, x, 0));
  }
  return shades;
}

TEST_F(StyleFramework, ResolveCoverageDarkensAlongTheGammaCurve) {
  EXPECT_EQ(resolvedShades(255), (std::vector<int>{255, 224, 186, 136, 0}));
  // The step multiplies: 200 at a = 186 becomes (200 * 186 + 127) div 255.
  EXPECT_EQ(resolvedShades(200)[2], 146);
}

TEST_F(StyleFramework, ResolveCoverageWithoutSupersamplingIsAllOrNothing) {
  ByteImage image;
  image.create(3, 2, 0);
  for (std::size_t i = 0; i < image.byteCount(); ++i)
    image.pixels[i] = static_cast<std::uint8_t>(10 + i);
  ByteImage before(image);
  SubpixelBuffer coverage(3, 2);
  coverage.mark(1, 0);
  coverage.mark(2, 1);
  coverage.mark(3, 1);   // outside: ignored
  coverage.mark(-1, 0);  // outside: ignored
  resolveCoverage(coverage, 1, image, 2.2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const bool covered = (x == 1 && y == 0) || (x == 2 && y == 1);
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(channel(image, x, y, c), covered ? 0 : channel(before, x, y, c)) << x << "," << y;
      }
    }
  }
}

// Bytes read as 0 until written, runs are clipped to the buffer, and the buffer counts as full
// only once long runs have set every byte of every row.
TEST_F(StyleFramework, RowRunsMarkWhatLiesInsideAndFillTheBuffer) {
  SubpixelBuffer buffer(300, 3);
  EXPECT_EQ(buffer.at(5, 0), 0);
  buffer.markRow(0, -10, 4);    // short, clipped at the left
  buffer.markRow(1, 250, 400);  // long, clipped at the right
  buffer.markRow(7, 0, 299);    // no such row
  for (int x = 0; x < 300; ++x) {
    EXPECT_EQ(buffer.at(x, 0), x <= 4 ? 1 : 0) << x;
    EXPECT_EQ(buffer.at(x, 1), x >= 250 ? 1 : 0) << x;
    EXPECT_EQ(buffer.at(x, 2), 0) << x;
  }
  for (int y = 0; y < 3; ++y) {
    buffer.markRow(y, 0, 99);
    EXPECT_FALSE(buffer.full());
    buffer.markRow(y, 90, 170);   // overlapping runs make one
    buffer.markRow(y, 171, 320);  // and so do runs that meet
    buffer.markRow(y, 20, 120);   // inside the known run: nothing to do
  }
  EXPECT_TRUE(buffer.full());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 300; ++x) EXPECT_EQ(buffer.at(x, y), 1) << x << "," << y;
  }
  // Short runs are not kept track of: a row covered by them alone does not count as full.
  SubpixelBuffer shortRuns(40, 1);
  for (int x = 0; x < 40; x += 10) shortRuns.markRow(0, x, x + 9);
  EXPECT_FALSE(shortRuns.full());
}

// Short runs are written as words: every length below the tracked one, at starts across the
// stretch borders, sets exactly its own bytes and none beside them.
TEST_F(StyleFramework, ShortRowRunsSetExactlyTheirBytes) {
  constexpr std::int64_t kWidth = 130;
  for (std::int64_t length = 1; length < 64; ++length) {
    for (const std::int64_t first : {std::int64_t{0}, std::int64_t{1}, std::int64_t{40},
                                     std::int64_t{47}, std::int64_t{66}, kWidth - length}) {
      SubpixelBuffer buffer(kWidth, 1);
      buffer.markRow(0, first, first + length - 1);
      for (std::int64_t x = 0; x < kWidth; ++x) {
        ASSERT_EQ(buffer.at(x, 0), x >= first && x < first + length ? 1 : 0)
            << "run " << first << "+" << length << " at " << x;
      }
    }
  }
}

// A whole position gives the span that the same position as a double gives, near both ends
// of the axis and beyond them.
TEST_F(StyleFramework, OffsetSpansOfWholePositionsMatchThoseOfDoubles) {
  for (const std::int64_t r : {0, 1, 2, 5, 40}) {
    for (std::int64_t p = -50; p <= 70; ++p) {
      const OffsetSpan whole = offsetsOver(r, p, 20);
      const OffsetSpan real = offsetsOver(r, static_cast<double>(p), 20);
      EXPECT_EQ(whole.first, real.first) << r << " at " << p;
      EXPECT_EQ(whole.last, real.last) << r << " at " << p;
    }
  }
}

TEST_F(StyleFramework, ResolveCoverageMatchesCountingEveryBlock) {
  // Sparse runs and single sub-pixels at every supersampling, widths not a multiple of a word,
  // with bands of columns left empty, so that written and unwritten stretches of the rows
  // alternate.
  for (std::int32_t s = 1; s <= 4; ++s) {
    const std::uint16_t width = 97;
    const std::uint16_t height = 5;
    SubpixelBuffer coverage(s * width, s * height);
    unsigned seed = 12345;
    for (std::int64_t by = 0; by < coverage.height(); ++by) {
      for (std::int64_t bx = 0; bx < coverage.width(); ++bx) {
        seed = seed * 1103515245 + 12345;
        const bool band = (bx / 61) % 2 == 0;
        if ((band && (seed >> 16) % 23 == 0) || (by == 2 && bx > 20 && bx < 30)) {
          coverage.mark(bx, by);
        }
      }
    }
    ByteImage image;
    image.create(width, height, 0);
    for (std::size_t i = 0; i < image.byteCount(); ++i)
      image.pixels[i] = static_cast<std::uint8_t>(i * 7);
    ByteImage expected(image);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int n = 0;
        for (int by = s * y; by < s * y + s; ++by) {
          for (int bx = s * x; bx < s * x + s; ++bx) n += coverage.at(bx, by) != 0 ? 1 : 0;
        }
        const int a =
            static_cast<int>(255 * std::pow(1 - static_cast<double>(n) / (s * s), 1 / 2.2) + 0.5);
        for (int c = 0; c < 3; ++c) {
          std::uint8_t& byte = expected.pixels[y * expected.stride + 3 * x + c];
          byte = static_cast<std::uint8_t>((byte * a + 127) / 255);
        }
      }
    }
    resolveCoverage(coverage, s, image, 2.2);
    EXPECT_TRUE(samePixels(image, expected)) << "s = " << s;
  }
}

TEST_F(StyleFramework, ABufferBeyondTheAddressSpaceIsRefused) {
  if (sizeof(std::size_t) > 4) GTEST_SKIP() << "every buffer fits a 64-bit address space";
  // s = 4 over a 16385 x 16385 picture: 65540 x 65540 sub-pixels, 2^32 + 524304 bytes, which a
  // 32-bit size would cut down to 524304.
  EXPECT_THROW(SubpixelBuffer(65540, 65540), BadAllocation);
}

// The t of every sample the walk visits in one curve, segment by segment.
std::vector<std::vector<double>> walkedTimes(const StrokeSet& strokes, double stepDivisor = 1) {
  std::vector<double> values = valuesOf(style(kPen), {{0, 1}});
  ByteImage image;
  image.create(static_cast<std::uint16_t>(strokes.width),
               static_cast<std::uint16_t>(strokes.height), 255);
  const DrawingSetup setup(style(kPen), strokes, image, values.data(), 72);
  std::vector<std::vector<double>> times;
  const BezierSegment* current = nullptr;
  setup.walk(strokes.curve(0), stepDivisor, [&](const BezierSegment& segment, double t, double) {
    if (&segment != current) times.emplace_back();
    current = &segment;
    times.back().push_back(t);
  });
  return times;
}

TEST_F(StyleFramework, WalkSamplesEverySegmentFromZeroUntilAStepPassesTheEnd) {
  StrokeSet strokes;
  strokes.width = 100;
  strokes.height = 100;
  strokes.append(curveOf(segments(line(0, 0, 7, 0, 255), line(7, 0, 7, 30, 255))));
  const auto times = walkedTimes(strokes);
  ASSERT_EQ(times.size(), 2u);
  for (std::size_t j = 0; j < 2; ++j) {
    const double speed = j == 0 ? 7 : 30;
    const double step = (2.0 / 2) / (speed + 0.01);
    ASSERT_FALSE(times[j].empty());
    EXPECT_EQ(times[j][0], 0);
    for (std::size_t i = 1; i < times[j].size(); ++i) {
      EXPECT_NEAR(times[j][i] - times[j][i - 1], step, 1e-12);
    }
    EXPECT_LT(times[j].back(), 1.000001);
    EXPECT_GE(times[j].back() + step, 1.000001);
  }
  EXPECT_EQ(times[0].size(), 8u);
  // A smaller step with a divisor: the walk gets denser by that factor.
  EXPECT_EQ(walkedTimes(strokes, std::sqrt(5.0))[0].size(), 16u);
}

TEST_F(StyleFramework, WalkSamplesAStillSegmentOnce) {
  StrokeSet strokes;
  fill(strokes, 10, 10, segments(point(3, 3, 100)));
  EXPECT_EQ(walkedTimes(strokes), (std::vector<std::vector<double>>{{0.0}}));
}

TEST_F(StyleFramework, StrokeSetWithoutFrameSizeDrawsNothing) {
  for (auto [width, height] : {std::pair{0, 10}, {10, 0}, {0, 0}}) {
    for (std::int32_t index = 0; index < kStyleCount; ++index) {
      StrokeSet strokes;
      fill(strokes, 10, 10, segments(line(1, 1, 8, 8, 200)));
      strokes.width = width;
      strokes.height = height;
      ByteImage image;
      image.create(10, 10, 255);
      const std::vector<double> values = valuesOf(style(index));
      style(index).draw(strokes, image, values.data(), 0, 72, 2.2);
      EXPECT_EQ(darkPixels(image), 0) << text(style(index).name()) << " " << width << "x" << height;
    }
  }
}

// Strokes that cross most of a small frame, with some depth variation.
void sampleStrokes(StrokeSet& strokes) {
  strokes.width = 80;
  strokes.height = 40;
  strokes.append(curveOf(segments(line(3, 4, 40, 30, 40), line(40, 30, 70, 8, 250))));
  strokes.append(curveOf(line(5, 35, 75, 33, 128)));
}

TEST_F(StyleFramework, EveryStyleDrawsTheSamePixelsTwiceAndLeavesTheValuesAlone) {
  StrokeSet strokes;
  sampleStrokes(strokes);
  for (std::int32_t index = 0; index < kStyleCount; ++index) {
    const StrokeStyle& s = style(index);
    SCOPED_TRACE(text(s.name()));
    const std::vector<double> values = valuesOf(s);
    const std::vector<double> copy = values;
    ByteImage first;
    ByteImage second;
    drawInto(first, s, strokes, values, 3);
    drawInto(second, s, strokes, values, 3);
    EXPECT_GT(darkPixels(first), 50);
    EXPECT_TRUE(samePixels(first, second));
    EXPECT_EQ(values, copy);
  }
}

TEST_F(StyleFramework, AFailedDrawLeavesTheImageAsItWas) {
  StrokeSet strokes;
  sampleStrokes(strokes);
  for (std::int32_t index = 0; index < kStyleCount; ++index) {
    const StrokeStyle& s = style(index);
    SCOPED_TRACE(text(s.name()));
    const std::vector<double> values = valuesOf(s);
    ByteImage image;
    image.create(80, 40, 255);
    ByteImage expected(image);
    s.draw(strokes, expected, values.data(), 0, 72, 2.2);
    ByteImage attempt(image);
    const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t failing) {
      std::memcpy(attempt.pixels, image.pixels, image.byteCount());
      try {
        s.draw(strokes, attempt, values.data(), 0, 72, 2.2);
        EXPECT_TRUE(samePixels(attempt, expected)) << "failing " << failing;
      } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
        EXPECT_TRUE(samePixels(attempt, image)) << "failing " << failing;
      }
    });
    EXPECT_GE(allocations, 2) << "the working values and a buffer at least";
  }
}

}  // namespace
}  // namespace stylestest
