#include "styles/ink_brush_style.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

using enum settings_table::ink_brush::Parameter;

// The hairs of one draw, one array per quantity.
struct Hairs {
  explicit Hairs(std::size_t n) : dx(n), dy(n), radius(n) {}

  HostArray<double> dx;
  HostArray<double> dy;
  HostArray<double> radius;
};

// trunc(sqrt(n)) for the squared offsets of discs up to this radius, made once: most discs
// are small, and the root of each offset was most of a brush's time.
constexpr std::int64_t kTabledRadius = 64;
constexpr std::size_t kTabledSquares = 2 * kTabledRadius * kTabledRadius + 1;

std::int32_t offsetDistance(std::int64_t squared) {
  static const std::array<std::int32_t, kTabledSquares> table = [] {
    std::array<std::int32_t, kTabledSquares> distances{};
    for (std::size_t n = 0; n < kTabledSquares; ++n)
      distances[n] = saturatingTrunc(std::sqrt(static_cast<double>(n)));
    return distances;
  }();
  if (squared < static_cast<std::int64_t>(kTabledSquares)) {
    return table[static_cast<std::size_t>(squared)];
  }
  return saturatingTrunc(std::sqrt(static_cast<double>(squared)));
}

// One hair's disc: the integer distance from its whole-pixel centre is compared with the
// unrounded faded radius. Marking twice changes nothing, so the disc is walked row by row.
void stampHair(SubpixelBuffer& coverage, std::int64_t cx, std::int64_t cy, double fadedRadius) {
  const std::int64_t r = saturatingTrunc(std::ceil(fadedRadius));
  const OffsetSpan ks = offsetsOver(r, static_cast<double>(cx), coverage.width());
  const OffsetSpan ls = offsetsOver(r, static_cast<double>(cy), coverage.height());
  for (std::int64_t l = ls.first; l <= ls.last; ++l) {
    for (std::int64_t k = ks.first; k <= ks.last; ++k) {
      if (offsetDistance(k * k + l * l) <= fadedRadius) coverage.mark(k + cx, l + cy);
    }
  }
}

}  // namespace

InkBrushStyle::InkBrushStyle() { addParameters(settings_table::ink_brush::parameters); }

HostString InkBrushStyle::name() const { return HostString(settings_table::ink_brush::style.name); }

double hairJitter(std::int32_t h, double c, double m) {
  const double z = std::sqrt(h * c) * m;
  return z - (std::floor(z) + 0.5);
}

BrushHair brushHair(const BrushShape& brush, std::int32_t h) {
  const double distanceFactor =
      (brush.distanceIrregularity * hairJitter(h, 2.652474566, 1000)) * 0.019 + 1;
  const double radiusFactor =
      (brush.radiusIrregularity * hairJitter(h, 3.374567986, 10000)) * 0.019 + 1;
  // 3.1415, not pi: the ring closes slightly short of a full turn.
  const double angle = (2.0 * h * 3.1415) / brush.hairCount;
  const double s = brush.supersampling;
  return {std::cos(angle) * s * distanceFactor * brush.hairDistance * brush.resolution * (1.0 / 72),
          std::sin(angle) * s * distanceFactor * brush.hairDistance * brush.resolution * (1.0 / 72),
          radiusFactor * brush.hairRadius};
}

void InkBrushStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                         double /*time*/, double resolution, double gamma) const {
  const DrawingSetup setup(*this, strokes, image, values, resolution);
  if (setup.drawsNothing()) return;
  SubpixelBuffer coverage(setup.bufferWidth, setup.bufferHeight);

  const BrushShape brush{setup.supersampling,
                         setup.whole(kNumberOfHairs),
                         setup.prepared(kDistanceOfHairs),
                         setup.length(kRadiusOfHairs),
                         setup.whole(kIrregularityOfDistance),
                         setup.whole(kIrregularityOfRadius),
                         resolution};
  const double ringPercentage = setup.prepared(kDepthToHairDistance);
  const double fadePercentage = setup.prepared(kFadeOut);
  const std::size_t n = static_cast<std::size_t>(brush.hairCount);
  Hairs hairs(n);
  for (std::size_t h = 0; h < n; ++h) {
    const BrushHair hair = brushHair(brush, static_cast<std::int32_t>(h));
    hairs.dx[h] = hair.dx;
    hairs.dy[h] = hair.dy;
    hairs.radius[h] = hair.radius;
  }

  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    const StrokeCurve& curve = strokes.curve(c);
    // The fade runs over the curve's own length, so that length is measured first.
    double total = 0;
    setup.walk(curve, 1, [&](const BezierSegment&, double, double speed) { total += speed; });
    // A curve that never leaves its first point has no length to fade over: nothing to draw.
    if (total == 0) continue;

    double done = 0;
    setup.walk(curve, 1, [&](const BezierSegment& segment, double t, double speed) {
      const StrokeSample at = setup.sampleAt(segment, t);
      const double ring = depthFactor(at.depth, ringPercentage);
      const double fade = 1 - ((done / total) * fadePercentage) * 0.01;
      for (std::size_t h = 0; h < n; ++h) {
        const std::int64_t cx = saturatingTrunc(ring * hairs.dx[h] + at.x + 0.5);
        const std::int64_t cy = saturatingTrunc(ring * hairs.dy[h] + at.y + 0.5);
        stampHair(coverage, cx, cy, fade * hairs.radius[h]);
      }
      done += speed;
    });
  }
  resolveCoverage(coverage, setup.supersampling, image, gamma);
}

}  // namespace inkridge
