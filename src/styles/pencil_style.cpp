#include "styles/pencil_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

using enum settings_table::pencil::Parameter;

// Keeps, at every sub-pixel, the largest pressure any stamp laid down there.
void stampPressure(SubpixelBuffer& pressure, const PencilStamp& stamp, const StrokeSample& at) {
  const std::int64_t r = stamp.radius;
  // A disc of radius 0 lays down pressure 0, which changes nothing.
  if (r <= 0) return;
  const OffsetSpan ks = offsetsOver(r, at.x, pressure.width());
  const OffsetSpan ls = offsetsOver(r, at.y, pressure.height());
  for (std::int64_t k = ks.first; k <= ks.last; ++k) {
    for (std::int64_t l = ls.first; l <= ls.last; ++l) {
      const std::int64_t d2 = k * k + l * l;
      if (d2 > r * r) continue;
      const std::int64_t bx = saturatingTrunc(static_cast<double>(k) + at.x);
      if (bx < 0 || bx >= pressure.width()) continue;
      const std::int64_t by = saturatingTrunc(static_cast<double>(l) + at.y);
      if (by < 0 || by >= pressure.height()) continue;
      const std::uint8_t b = pressureByte(stamp, d2);
      std::uint8_t& laid = pressure.at(bx, by);
      if (laid < b) laid = b;
    }
  }
}

// True when the eight pressure bytes from column i of row j are all 0.
bool noPressureInWord(const SubpixelBuffer& pressure, std::int64_t i, std::int64_t j) {
  std::uint64_t word;
  std::memcpy(&word, pressure.row(j) + i, sizeof word);
  return word == 0;
}

// Lets the paper decide sub-pixels i to end - 1 of row j, one written stretch; words are
// read only inside it, since the bytes beyond may be unwritten.
void pressOnPaper(const SubpixelBuffer& pressure, SubpixelBuffer& coverage, double g,
                  std::int64_t j, std::int64_t i, std::int64_t end) {
  while (i < end) {
    // Pressure lies only along the strokes: words without any are passed over at once.
    if (i + 8 <= end && noPressureInWord(pressure, i, j)) {
      i += 8;
      continue;
    }
    const std::uint8_t q = pressure.at(i, j);
    if (q != 0) {
      const double grain = paperNoise(static_cast<double>(i) / g, static_cast<double>(j) / g);
      if ((grain / 1.5) * 255 <= q) coverage.at(i, j) = 1;
    }
    ++i;
  }
}

// The paper's grain decides where the pressure shows: g is the grain's cell size.
void applyPaper(const SubpixelBuffer& pressure, SubpixelBuffer& coverage, double g) {
  // Every sub-pixel is decided on its own, so rows may go outermost for the sake of the cache.
  for (std::int64_t j = 0; j < pressure.height(); ++j) {
    for (std::int64_t stretch = 0; stretch < pressure.stretchCount(); ++stretch) {
      if (!pressure.stretchTouched(stretch, j)) continue;
      const std::int64_t first = stretch * SubpixelBuffer::kStretch;
      pressOnPaper(pressure, coverage, g, j, first,
                   std::min(pressure.width(), first + SubpixelBuffer::kStretch));
    }
  }
}

// Lays down the pressure of every sample, then lets the paper decide which sub-pixels it
// darkens; the pressure buffer is gone before the coverage is resolved.
SubpixelBuffer coverageOnPaper(const DrawingSetup& setup, const StrokeSet& strokes) {
  SubpixelBuffer pressure(setup.bufferWidth, setup.bufferHeight);
  const PencilShape pencil{setup.length(kRadius), setup.whole(kPressure) * 0.01,
                           setup.whole(kDepthToRadius) * 0.01,
                           setup.whole(kDepthToPressure) * 0.01};
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    setup.walk(strokes.curve(c), 1, [&](const BezierSegment& segment, double t, double) {
      const StrokeSample at = setup.sampleAt(segment, t);
      stampPressure(pressure, pencilStamp(pencil, at.depth), at);
    });
  }
  SubpixelBuffer coverage(setup.bufferWidth, setup.bufferHeight);
  applyPaper(pressure, coverage, setup.length(kPaperStructureSize));
  return coverage;
}

}  // namespace

PencilStyle::PencilStyle() { addParameters(settings_table::pencil::parameters); }

HostString PencilStyle::name() const { return HostString(settings_table::pencil::style.name); }

PencilStamp pencilStamp(const PencilShape& pencil, double depth) {
  return {
      saturatingTrunc(((depth * (1.8 / 255) - 0.9) * pencil.depthToRadius + 1) * pencil.r0 + 0.5),
      (depth * (1.0 / 255) - 0.5) * pencil.depthToPressure + pencil.pressure};
}

std::uint8_t pressureByte(const PencilStamp& stamp, std::int64_t d2) {
  const std::int64_t r2 = static_cast<std::int64_t>(stamp.radius) * stamp.radius;
  // At radius 0 the share d2 / r2 would be 0 / 0.
  if (r2 == 0) return 0;
  double v = (1 - static_cast<double>(d2) / static_cast<double>(r2)) * stamp.pressure;
  if (v < 0) {
    v = 0;
  } else if (v > 1) {
    v = 1;
  }
  return static_cast<std::uint8_t>(saturatingTrunc(v * 255));
}

double paperNoise(double u, double v) {
  double sum = 0;
  for (double w = 1; w <= 2; w = 2 * w) {
    const double x = u * w;
    const double y = v * w;
    const double p0 = std::floor(x);
    const double q0 = std::floor(y);
    const double fx = x - p0;
    const double fy = y - q0;
    // The row below is reached by adding 1 to the sine's offset, not to the row.
    const double h00 = sineHash(p0, q0, 13.523, 5343.937, 7656.567);
    const double h01 = sineHash(p0, q0, 13.523, 5344.937, 7656.567);
    const double h10 = sineHash(p0 + 1, q0, 13.523, 5343.937, 7656.567);
    const double h11 = sineHash(p0 + 1, q0, 13.523, 5344.937, 7656.567);
    const double value =
        (1 - fx) * (1 - fy) * h00 + fx * (1 - fy) * h10 + (1 - fx) * fy * h01 + fx * fy * h11;
    sum = sum + value / w;
  }
  return sum;
}

void PencilStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                       double /*time*/, double resolution, double gamma) const {
  const DrawingSetup setup(*this, strokes, image, values, resolution);
  if (setup.drawsNothing()) return;
  const SubpixelBuffer coverage = coverageOnPaper(setup, strokes);
  resolveCoverage(coverage, setup.supersampling, image, gamma);
}

}  // namespace inkridge
