#include "styles/wiggle_lines_style.h"

#include <array>
#include <cmath>

#include "styles/drawing_functions.h"
#include "styles/drawing_skeleton.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

enum WiggleLinesParameter : std::int32_t {
  kSupersampling,
  kNumberOfLines,
  kRadius,
  kDepthToRadius,
  kAmount,
  kWavelength,
  kFrameToFrameVariation,
};

constexpr std::int32_t kMaxLines = 20;

// A disc centred on the whole buffer pixel (ox, oy).
void stampDisc(SubpixelBuffer& coverage, std::int64_t ox, std::int64_t oy, std::int64_t r) {
  for (std::int64_t m = -r; m <= r; ++m) {
    for (std::int64_t n = -r; n <= r; ++n) {
      if (n * n + m * m <= r * r) coverage.mark(m + ox, n + oy);
    }
  }
}

// Everything of one draw that the per-sample computation needs.
struct WiggleField {
  std::int32_t lineCount;
  double r0;
  double radiusPercentage;
  double amount;
  double wavelength;
  double scale;  // wiggleScale
  std::array<double, kMaxLines> shift;
};

// The two noise values of line k at the sample, blended from the 3 x 3 lattice points around it.
void wiggleOffset(const WiggleField& field, std::int32_t k, double q0, const double (&rootA)[3],
                  const double (&rootB)[3], const SplineWeights& wu, const SplineWeights& wv,
                  double& ax, double& ay) {
  ax = 0;
  ay = 0;
  const double shift = field.shift[static_cast<std::size_t>(k)];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double h1 =
          frac(std::sin(q0 + rootA[i] + j + shift + 5343.937) * field.scale * 7656.567);
      const double h2 =
          frac(std::sin(q0 + rootB[i] + j + shift + 7823.251) * field.scale * 4875.265);
      ax = ax + h1 * wv.w[j] * wu.w[i];
      ay = ay + h2 * wv.w[j] * wu.w[i];
    }
  }
}

void stampSample(SubpixelBuffer& coverage, const WiggleField& field, const StrokeSample& at) {
  const std::int64_t r = depthScaledRadius(at.depth, field.radiusPercentage, field.r0);
  const double u = at.x / field.wavelength;
  const double v = at.y / field.wavelength;
  const double p0 = std::floor(u);
  const double q0 = std::floor(v);
  // Left of the picture the lattice column is negative and the hash, which takes its square
  // root, has no value; there the lines stay on the curve, as with no displacement at all.
  if (p0 < 0) {
    stampDisc(coverage, saturatingTrunc(at.x), saturatingTrunc(at.y), r);
    return;
  }
  const SplineWeights wu = splineWeights(u - p0);
  const SplineWeights wv = splineWeights(v - q0);
  double rootA[3];
  double rootB[3];
  for (int i = 0; i < 3; ++i) {
    rootA[i] = std::sqrt(p0 + i) * 13.523;
    rootB[i] = std::sqrt(p0 + i) * 15.671;
  }
  for (std::int32_t k = 0; k < field.lineCount; ++k) {
    double ax;
    double ay;
    wiggleOffset(field, k, q0, rootA, rootB, wu, wv, ax, ay);
    const std::int64_t ox = saturatingTrunc((ax - 0.5) * field.amount + at.x);
    const std::int64_t oy = saturatingTrunc((ay - 0.5) * field.amount + at.y);
    stampDisc(coverage, ox, oy, r);
  }
}

}  // namespace

WiggleLinesStyle::WiggleLinesStyle() {
  addParameter("Supersampling", true, 1, 4, 2);
  addParameter("Number of Lines", true, 1, 20, 3);
  addParameter("Radius", false, 0, 100, 0.7);
  addParameter("Depth->Radius", true, 0, 100, 50);
  addParameter("Amount", false, 0, 1000, 50);
  addParameter("Wavelength", false, 0.1, 1000, 50);
  addParameter("Frame-to-Frame Variation", true, 0, 100, 50);
}

HostString WiggleLinesStyle::name() const { return HostString("Wiggle Lines"); }

double wiggleScale(double variation, double time) { return variation * time * 0.000934751 + 1; }

double lineShift(std::int32_t k) { return frac(std::sin(k * 0.614673) * 1658.576); }

SplineWeights splineWeights(double f) {
  return {{(1 - f) * (1 - f) * 0.5, (1 - f) * f + 0.5, f * f * 0.5}};
}

void WiggleLinesStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                            double time, double resolution, double gamma) const {
  const DrawingSkeleton skeleton(*this, strokes, image, values, resolution);
  if (skeleton.drawsNothing()) return;
  SubpixelBuffer coverage(skeleton.bufferWidth, skeleton.bufferHeight);

  WiggleField field{};
  field.lineCount = skeleton.whole(kNumberOfLines);
  field.r0 = skeleton.length(kRadius);
  field.radiusPercentage = skeleton.prepared(kDepthToRadius);
  field.amount = skeleton.length(kAmount);
  field.wavelength = skeleton.length(kWavelength);
  field.scale = wiggleScale(skeleton.whole(kFrameToFrameVariation) * 0.01, time);
  for (std::int32_t k = 0; k < field.lineCount; ++k) {
    field.shift[static_cast<std::size_t>(k)] = lineShift(k);
  }
  // The larger the displacement against the wavelength, the denser the samples.
  const double q = field.amount / field.wavelength;
  const double stepDivisor = std::sqrt(q * q * 4 + 1);

  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    skeleton.walk(strokes.curve(c), stepDivisor, [&](const BezierSegment& segment, double t,
                                                      double) {
      stampSample(coverage, field, skeleton.sampleAt(segment, t));
    });
  }
  resolveCoverage(coverage, skeleton.supersampling, image, gamma);
}

}  // namespace inkridge
