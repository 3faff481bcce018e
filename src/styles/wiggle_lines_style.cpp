#include "styles/wiggle_lines_style.h"

#include <array>
#include <cmath>

#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/subpixel_buffer.h"

namespace inkridge {
namespace {

using enum settings_table::wiggle_lines::Parameter;

// The row reaches of a disc, from its top row down, for the radius stamped last: a walk's
// radius changes seldom, so the roots are taken once per change.
class DiscReaches {
 public:
  // Discs whose rows all are short runs: each row is at most 2r + 1 bytes.
  static constexpr std::int64_t kLargestRadius = (SubpixelBuffer::kLongestShortRun - 1) / 2;

  // Row n's reach at index n + r, from the top row down; r from 0 to kLargestRadius.
  const std::int64_t* of(std::int64_t r) {
    if (r != radius_) {
      radius_ = r;
      for (std::int64_t n = -r; n <= r; ++n) reach_[n + r] = wholeSquareRoot(r * r - n * n);
    }
    return reach_.data();
  }

 private:
  std::int64_t radius_ = -1;
  std::array<std::int64_t, 2 * kLargestRadius + 1> reach_{};
};

// A disc centred on the whole buffer pixel (ox, oy), one run of columns per row. A small disc
// wholly inside the buffer, as nearly all are, has its bounds checked once instead of per row.
void stampDisc(SubpixelBuffer& coverage, DiscReaches& reaches, std::int64_t ox, std::int64_t oy,
               std::int64_t r) {
  if (r >= 0 && r <= DiscReaches::kLargestRadius && ox - r >= 0 && ox + r < coverage.width() &&
      oy - r >= 0 && oy + r < coverage.height()) {
    coverage.markSmallStamp(ox, oy - r, r, reaches.of(r));
    return;
  }
  const OffsetSpan ns = offsetsOver(r, oy, coverage.height());
  for (std::int64_t n = ns.first; n <= ns.last; ++n) {
    const std::int64_t reach = wholeSquareRoot(r * r - n * n);
    coverage.markRow(n + oy, ox - reach, ox + reach);
  }
}

// The disc each line stamped last: marking is idempotent, so a disc that repeats the one
// before it, as the dense samples of a wiggle often do, changes nothing and is left out.
struct LastDiscs {
  struct Disc {
    std::int64_t x, y, r;
    bool operator==(const Disc&) const = default;
  };
  // True when the disc differs from line k's last one, which it then becomes.
  bool isNew(std::int32_t k, const Disc& disc) {
    Disc& last = discs[static_cast<std::size_t>(k)];
    if (valid[static_cast<std::size_t>(k)] && last == disc) return false;
    valid[static_cast<std::size_t>(k)] = true;
    last = disc;
    return true;
  }
  std::array<Disc, WiggleDisplacement::kMaxLines> discs{};
  std::array<bool, WiggleDisplacement::kMaxLines> valid{};
};

}  // namespace

WiggleLinesStyle::WiggleLinesStyle() { addParameters(settings_table::wiggle_lines::parameters); }

HostString WiggleLinesStyle::name() const {
  return HostString(settings_table::wiggle_lines::style.name);
}

double wiggleScale(double variation, double time) { return variation * time * 0.000934751 + 1; }

double lineShift(std::int32_t k) { return frac(std::sin(k * 0.614673) * 1658.576); }

SplineWeights splineWeights(double f) {
  return {{(1 - f) * (1 - f) * 0.5, (1 - f) * f + 0.5, f * f * 0.5}};
}

WiggleDisplacement::WiggleDisplacement(const DrawingSetup& setup, double time)
    : lineCount_(setup.whole(kNumberOfLines)),
      r0_(setup.length(kRadius)),
      radiusPercentage_(setup.prepared(kDepthToRadius)),
      amount_(setup.length(kAmount)),
      wavelength_(setup.length(kWavelength)),
      scale_(wiggleScale(setup.whole(kFrameToFrameVariation) * 0.01, time)) {
  for (std::int32_t k = 0; k < lineCount_; ++k) shift_[static_cast<std::size_t>(k)] = lineShift(k);
}

double WiggleDisplacement::stepDivisor() const {
  // The larger the displacement against the wavelength, the denser the samples.
  const double q = amount_ / wavelength_;
  return std::sqrt(q * q * 4 + 1);
}

std::int64_t WiggleDisplacement::radiusAt(double depth) const {
  return depthScaledRadius(depth, radiusPercentage_, r0_);
}

void WiggleDisplacement::moveTo(const StrokeSample& at) {
  at_ = at;
  const double u = at.x / wavelength_;
  const double v = at.y / wavelength_;
  const double p0 = std::floor(u);
  const double q0 = std::floor(v);
  // Left of the picture the lattice column is negative and the hash, which takes its square
  // root, has no value; there the lines stay on the curve, as with no displacement at all.
  displaced_ = !(p0 < 0);
  if (!displaced_) return;
  enterCell(p0, q0);
  wu_ = splineWeights(u - p0);
  wv_ = splineWeights(v - q0);
}

// A cell is a wavelength wide, so neighbouring samples mostly share it: the hashes are
// computed afresh only when the walk enters another cell.
void WiggleDisplacement::enterCell(double p0, double q0) {
  if (cellValid_ && p0 == p0_ && q0 == q0_) return;
  cellValid_ = true;
  p0_ = p0;
  q0_ = q0;
  for (int i = 0; i < 3; ++i) {
    const double rootA = std::sqrt(p0 + i) * 13.523;
    const double rootB = std::sqrt(p0 + i) * 15.671;
    for (std::int32_t k = 0; k < lineCount_; ++k) {
      const double shift = shift_[static_cast<std::size_t>(k)];
      for (int j = 0; j < 3; ++j) {
        h_[k][i][j] =
            CoordinatePair{frac(std::sin(q0 + rootA + j + shift + 5343.937) * scale_ * 7656.567),
                           frac(std::sin(q0 + rootB + j + shift + 7823.251) * scale_ * 4875.265)};
      }
    }
  }
}

void WiggleLinesStyle::draw(const StrokeSet& strokes, ByteImage& image, const double* values,
                            double time, double resolution, double gamma) const {
  const DrawingSetup setup(*this, strokes, image, values, resolution);
  if (setup.drawsNothing()) return;
  SubpixelBuffer coverage(setup.bufferWidth, setup.bufferHeight);

  WiggleDisplacement lines(setup, time);
  LastDiscs last;
  DiscReaches reaches;
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    setup.walk(strokes.curve(c), lines.stepDivisor(),
               [&](const BezierSegment& segment, double t, double) {
                 // Once every sub-pixel is covered, no disc can change anything.
                 if (coverage.full()) return;
                 const StrokeSample at = setup.sampleAt(segment, t);
                 const std::int64_t r = lines.radiusAt(at.depth);
                 lines.moveTo(at);
                 // Undisplaced, every line's disc is the same one.
                 const std::int32_t discs = lines.displaced() ? lines.lineCount() : 1;
                 // All centres first: the lines' sums are independent of one another and
                 // overlap when no stamping comes between them.
                 std::int64_t x[WiggleDisplacement::kMaxLines];
                 std::int64_t y[WiggleDisplacement::kMaxLines];
                 for (std::int32_t k = 0; k < discs; ++k) lines.centre(k, x[k], y[k]);
                 for (std::int32_t k = 0; k < discs; ++k) {
                   if (last.isNew(k, {x[k], y[k], r})) stampDisc(coverage, reaches, x[k], y[k], r);
                 }
               });
  }
  resolveCoverage(coverage, setup.supersampling, image, gamma);
}

}  // namespace inkridge
