#include "styles/pen_style.h"

#include "styles/drawing_functions.h"
#include "styles/drawing_skeleton.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

using enum settings_table::pen::Parameter;

// A filled disc centred on the unrounded sample position: the offsets go in before truncation.
void stampDisc(SubpixelBuffer& coverage, const StrokeSample& at, std::int64_t r) {
  const std::int64_t rr = r * r;
  for (std::int64_t k = -r; k <= r; ++k) {
    for (std::int64_t l = -r; l <= r; ++l) {
      if (k * k + l * l > rr) continue;
      coverage.mark(saturatingTrunc(static_cast<double>(k) + at.x),
                    saturatingTrunc(static_cast<double>(l) + at.y));
    }
  }
}

}  // namespace

PenStyle::PenStyle() { addParameters(settings_table::pen::parameters); }

HostString PenStyle::name() const { return HostString(settings_table::pen::style.name); }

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
