#include "styles/pen_style.h"

#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

using enum settings_table::pen::Parameter;

// A filled disc centred on the unrounded sample position: the offsets go in before truncation.
// Offsets k of one row land on the columns from trunc(p - K) to trunc(p + K) and on every
// column between (truncation steps by 0 or 1 from one offset to the next), so each row is
// marked as one run.
void stampDisc(SubpixelBuffer& coverage, const StrokeSample& at, std::int64_t r) {
  const std::int64_t rr = r * r;
  const OffsetSpan ls = offsetsOver(r, at.y, coverage.height());
  for (std::int64_t l = ls.first; l <= ls.last; ++l) {
    const std::int64_t reach = wholeSquareRoot(rr - l * l);
    coverage.markRow(saturatingTrunc(static_cast<double>(l) + at.y),
                     saturatingTrunc(static_cast<double>(-reach) + at.x),
                     saturatingTrunc(static_cast<double>(reach) + at.x));
  }
}

}  // namespace

PenStyle::PenStyle() { addParameters(settings_table::pen::parameters); }

HostString PenStyle::name() const { return HostString(settings_table::pen::style.name); }

void PenStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                    double /*time*/, double resolution, double gamma) const {
  const DrawingSetup setup(*this, strokes, image, values, resolution);
  if (setup.drawsNothing()) return;
  SubpixelBuffer coverage(setup.bufferWidth, setup.bufferHeight);
  const double r0 = setup.length(kRadius);
  const double depthPercentage = setup.prepared(kDepthToRadius);

  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    setup.walk(strokes.curve(c), 1, [&](const BezierSegment& segment, double t, double) {
      // Once every sub-pixel is covered, no disc can change anything.
      if (coverage.full()) return;
      const StrokeSample at = setup.sampleAt(segment, t);
      stampDisc(coverage, at, depthScaledRadius(at.depth, depthPercentage, r0));
    });
  }
  resolveCoverage(coverage, setup.supersampling, image, gamma);
}

}  // namespace inkridge
