#include "styles/ink_brush_style.h"

#include <cmath>

#include "styles/drawing_functions.h"
#include "styles/drawing_skeleton.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

enum InkBrushParameter : std::int32_t {
  kSupersampling,
  kNumberOfHairs,
  kDistanceOfHairs,
  kRadiusOfHairs,
  kIrregularityOfDistance,
  kIrregularityOfRadius,
  kDepthToHairDistance,
  kFadeOut,
};

// The hairs of one draw, one array per quantity.
struct Hairs {
  explicit Hairs(std::size_t n) : dx(n), dy(n), radius(n) {}

  HostArray<double> dx;
  HostArray<double> dy;
  HostArray<double> radius;
};

// One hair's disc: the integer distance from its whole-pixel centre is compared with the
// unrounded faded radius.
void stampHair(SubpixelBuffer& coverage, std::int64_t cx, std::int64_t cy, double fadedRadius) {
  const std::int64_t r = saturatingTrunc(std::ceil(fadedRadius));
  const OffsetSpan ks = offsetsOver(r, static_cast<double>(cx), coverage.width());
  const OffsetSpan ls = offsetsOver(r, static_cast<double>(cy), coverage.height());
  for (std::int64_t k = ks.first; k <= ks.last; ++k) {
    for (std::int64_t l = ls.first; l <= ls.last; ++l) {
      const std::int32_t e = saturatingTrunc(std::sqrt(static_cast<double>(k * k + l * l)));
      if (e <= fadedRadius) coverage.mark(k + cx, l + cy);
    }
  }
}

}  // namespace

InkBrushStyle::InkBrushStyle() {
  addParameter("Supersampling", true, 1, 4, 2);
  addParameter("Number of Hairs", true, 1, 20, 3);
  addParameter("Distance of Hairs", false, 0, 100, 1);
  addParameter("Radius of Hairs", false, 0, 100, 0.7);
  addParameter("Irregularity of Distance", true, 0, 100, 10);
  addParameter("Irregularity of Radius", true, 0, 100, 10);
  addParameter("Depth->Hair Distance", true, 0, 100, 50);
  addParameter("Fade Out", true, 0, 100, 50);
}

HostString InkBrushStyle::name() const { return HostString("Ink Brush"); }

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
  const DrawingSkeleton skeleton(*this, strokes, image, values, resolution);
  if (skeleton.drawsNothing()) return;
  SubpixelBuffer coverage(skeleton.bufferWidth, skeleton.bufferHeight);

  const BrushShape brush{skeleton.supersampling,
                         skeleton.whole(kNumberOfHairs),
                         skeleton.prepared(kDistanceOfHairs),
                         skeleton.length(kRadiusOfHairs),
                         skeleton.whole(kIrregularityOfDistance),
                         skeleton.whole(kIrregularityOfRadius),
                         resolution};
  const double ringPercentage = skeleton.prepared(kDepthToHairDistance);
  const double fadePercentage = skeleton.prepared(kFadeOut);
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
    skeleton.walk(curve, 1, [&](const BezierSegment&, double, double speed) { total += speed; });
    // A curve that never leaves its first point has no length to fade over: nothing to draw.
    if (total == 0) continue;

    double done = 0;
    skeleton.walk(curve, 1, [&](const BezierSegment& segment, double t, double speed) {
      const StrokeSample at = skeleton.sampleAt(segment, t);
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
  resolveCoverage(coverage, skeleton.supersampling, image, gamma);
}

}  // namespace inkridge
