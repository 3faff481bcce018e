#include "styles/pen_style.h"

#include "styles/drawing_functions.h"
#include "styles/drawing_skeleton.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

enum PenParameter : std::int32_t { kSupersampling, kRadius, kDepthToRadius };

// A filled disc centred on the unrounded sample position: the offsets go in before truncation.
void stampDisc(SubpixelBuffer& coverage, const StrokeSample& at, std::int64_t r) {
  const std::int64_t rr = r * r;
  const OffsetSpan ks = offsetsOver(r, at.x, coverage.width());
  const OffsetSpan ls = offsetsOver(r, at.y, coverage.height());
  for (std::int64_t k = ks.first; k <= ks.last; ++k) {
    for (std::int64_t l = ls.first; l <= ls.last; ++l) {
      if (k * k + l * l > rr) continue;
      coverage.mark(saturatingTrunc(static_cast<double>(k) + at.x),
                    saturatingTrunc(static_cast<double>(l) + at.y));
    }
  }
}

}  // namespace

PenStyle::PenStyle() {
  addParameter("Supersampling", true, 1, 4, 2);
  addParameter("Radius", false, 0, 100, 0.7);
  addParameter("Depth->Radius", true, 0, 100, 50);
}

HostString PenStyle::name() const { return HostString("Pen"); }

void PenStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                    double /*time*/, double resolution, double gamma) const {
  const DrawingSkeleton skeleton(*this, strokes, image, values, resolution);
  if (skeleton.drawsNothing()) return;
  SubpixelBuffer coverage(skeleton.bufferWidth, skeleton.bufferHeight);
  const double r0 = skeleton.length(kRadius);
  const double depthPercentage = skeleton.prepared(kDepthToRadius);

  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    skeleton.walk(strokes.curve(c), 1, [&](const BezierSegment& segment, double t, double) {
      const StrokeSample at = skeleton.sampleAt(segment, t);
      stampDisc(coverage, at, depthScaledRadius(at.depth, depthPercentage, r0));
    });
  }
  resolveCoverage(coverage, skeleton.supersampling, image, gamma);
}

}  // namespace inkridge
