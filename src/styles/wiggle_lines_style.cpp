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
  const OffsetSpan ms = offsetsOver(r, static_cast<double>(ox), coverage.width());
  const OffsetSpan ns = offsetsOver(r, static_cast<double>(oy), coverage.height());
  for (std::int64_t m = ms.first; m <= ms.last; ++m) {
    for (std::int64_t n = ns.first; n <= ns.last; ++n) {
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

// The hashes of the 3 x 3 lattice points around one noise cell, for every line. A cell is a
// wavelength wide, so neighbouring samples mostly share it: the hashes are computed afresh
// only when the walk enters another cell.
class CellHashes {
 public:
  explicit CellHashes(const WiggleField& field) : field_(field) {}

  // Makes the hashes those of the cell with lattice corner (p0, q0); p0 must not be negative.
  void enter(double p0, double q0) {
    if (valid_ && p0 == p0_ && q0 == q0_) return;
    valid_ = true;
    p0_ = p0;
    q0_ = q0;
    for (int i = 0; i < 3; ++i) {
      const double rootA = std::sqrt(p0 + i) * 13.523;
      const double rootB = std::sqrt(p0 + i) * 15.671;
      for (std::int32_t k = 0; k < field_.lineCount; ++k) {
        const double shift = field_.shift[static_cast<std::size_t>(k)];
        for (int j = 0; j < 3; ++j) {
          h1_[k][i][j] =
              frac(std::sin(q0 + rootA + j + shift + 5343.937) * field_.scale * 7656.567);
          h2_[k][i][j] =
              frac(std::sin(q0 + rootB + j + shift + 7823.251) * field_.scale * 4875.265);
        }
      }
    }
  }

  // The two noise values of line k at the sample, blended from the cell's lattice points.
  void offset(std::int32_t k, const SplineWeights& wu, const SplineWeights& wv, double& ax,
              double& ay) const {
    ax = 0;
    ay = 0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        ax = ax + h1_[k][i][j] * wv.w[j] * wu.w[i];
        ay = ay + h2_[k][i][j] * wv.w[j] * wu.w[i];
      }
    }
  }

 private:
  const WiggleField& field_;
  bool valid_ = false;
  double p0_ = 0;
  double q0_ = 0;
  double h1_[kMaxLines][3][3];
  double h2_[kMaxLines][3][3];
};

void stampSample(SubpixelBuffer& coverage, const WiggleField& field, CellHashes& hashes,
                 const StrokeSample& at) {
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
  hashes.enter(p0, q0);
  const SplineWeights wu = splineWeights(u - p0);
  const SplineWeights wv = splineWeights(v - q0);
  for (std::int32_t k = 0; k < field.lineCount; ++k) {
    double ax;
    double ay;
    hashes.offset(k, wu, wv, ax, ay);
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

  CellHashes hashes(field);
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    skeleton.walk(strokes.curve(c), stepDivisor,
                  [&](const BezierSegment& segment, double t, double) {
                    stampSample(coverage, field, hashes, skeleton.sampleAt(segment, t));
                  });
  }
  resolveCoverage(coverage, skeleton.supersampling, image, gamma);
}

}  // namespace inkridge
