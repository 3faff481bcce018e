#include "styles/ink_brush_style.h"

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

// The rows of a hair's disc reach as far as the whole distance trunc(sqrt(k * k + l * l)) from
// its whole-pixel centre stays within the unrounded faded radius f. That distance is the
// whole square root, so an offset is inside when k * k + l * l < (trunc(f) + 1)^2: the disc
// is the one of its whole radius, trunc(f).
struct HairDisc {
  std::int64_t x, y, radius;
  bool operator==(const HairDisc&) const = default;
};

// Marking twice changes nothing, so each row is marked as one run.
void stampHair(SubpixelBuffer& coverage, const HairDisc& disc) {
  const std::int64_t within = (disc.radius + 1) * (disc.radius + 1) - 1;
  const OffsetSpan ls = offsetsOver(disc.radius, disc.y, coverage.height());
  for (std::int64_t l = ls.first; l <= ls.last; ++l) {
    const std::int64_t reach = wholeSquareRoot(within - l * l);
    coverage.markRow(l + disc.y, disc.x - reach, disc.x + reach);
  }
}

// Every hair's last disc: along a curve the same one often repeats, and is left out then.
class HairTrails {
 public:
  explicit HairTrails(std::size_t n) : last_(n), valid_(n) {
    for (std::size_t h = 0; h < n; ++h) valid_[h] = false;
  }

  // Stamps hair h's disc unless it is the one the hair stamped last. A faded radius that is
  // below 0 or no number stamps nothing (no distance is within it).
  void stamp(SubpixelBuffer& coverage, std::size_t h, std::int64_t cx, std::int64_t cy,
             double fadedRadius) {
    if (!(fadedRadius >= 0)) return;
    const HairDisc disc{cx, cy, saturatingTrunc(fadedRadius)};
    if (valid_[h] && last_[h] == disc) return;
    valid_[h] = true;
    last_[h] = disc;
    stampHair(coverage, disc);
  }

 private:
  HostArray<HairDisc> last_;
  HostArray<bool> valid_;
};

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

  HairTrails trails(n);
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
      // Once every sub-pixel is covered, no hair can change anything.
      const std::size_t stamped = coverage.full() ? 0 : n;
      for (std::size_t h = 0; h < stamped; ++h) {
        const std::int64_t cx = saturatingTrunc(ring * hairs.dx[h] + at.x + 0.5);
        const std::int64_t cy = saturatingTrunc(ring * hairs.dy[h] + at.y + 0.5);
        trails.stamp(coverage, h, cx, cy, fade * hairs.radius[h]);
      }
      done += speed;
    });
  }
  resolveCoverage(coverage, setup.supersampling, image, gamma);
}

}  // namespace inkridge
