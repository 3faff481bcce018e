// "Wiggle Lines": every stroke as a few thin pen lines that wander around the curve, each
// displaced by its own smooth noise field over the picture. The fields change with the frame
// time when "Frame-to-Frame Variation" is above 0.
#pragma once

#include <array>
#include <cstdint>

#include "styles/drawing_setup.h"
#include "styles/stroke_style.h"

namespace inkridge {

class WiggleLinesStyle : public StrokeStyle {
 public:
  WiggleLinesStyle();

  HostString name() const override;
  void draw(const StrokeSet& strokes, ByteImage& image, const double* values, double time,
            double resolution, double gamma) const override;
};

// The factor on the hash multipliers at a frame time, for variation V (0 to 1): 1 at time 0.
double wiggleScale(double variation, double time);

// The constant that gives line k its own noise fields; 0 for line 0.
double lineShift(std::int32_t k);

// Quadratic B-spline weights of a fraction f, for the lattice points 0, 1 and 2; they sum to 1.
struct SplineWeights {
  double w[3];
};
SplineWeights splineWeights(double f);

// Where the lines of one draw put their discs: each line displaced from the curve by its own
// noise field. The style draws with it, and so does whatever must show the very same lines.
class WiggleDisplacement {
 public:
  static constexpr std::int32_t kMaxLines = 20;

  // The setup of a "Wiggle Lines" draw, with its prepared values.
  WiggleDisplacement(const DrawingSetup& setup, double time);

  std::int32_t lineCount() const { return lineCount_; }
  // The walk's step divisor: the larger the displacement against the wavelength, the denser.
  double stepDivisor() const;
  // The disc radius at a depth value, in buffer pixels.
  std::int64_t radiusAt(double depth) const;

  // Moves to a sample of the walk; centre then gives each line's disc centre there.
  void moveTo(const StrokeSample& at);
  // False where the lines stay on the curve: every line's centre is then the same.
  bool displaced() const { return displaced_; }
  // Line k's disc centre at the sample, in whole buffer pixels. Inline: it runs for every
  // line at every sample, and the loads of its hashes overlap with the caller's work.
  void centre(std::int32_t k, std::int64_t& x, std::int64_t& y) const {
    if (!displaced_) {
      x = saturatingTrunc(at_.x);
      y = saturatingTrunc(at_.y);
      return;
    }
    CoordinatePair a = {0, 0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a = a + h_[k][i][j] * wv_.w[j] * wu_.w[i];
    }
    x = saturatingTrunc((a[0] - 0.5) * amount_ + at_.x);
    y = saturatingTrunc((a[1] - 0.5) * amount_ + at_.y);
  }

 private:
  void enterCell(double p0, double q0);

  std::int32_t lineCount_;
  double r0_;
  double radiusPercentage_;
  double amount_;
  double wavelength_;
  double scale_;  // wiggleScale
  std::array<double, kMaxLines> shift_{};
  StrokeSample at_{};
  bool displaced_ = false;
  SplineWeights wu_{};
  SplineWeights wv_{};
  // An x and a y value side by side, as one SSE2 register holds them: a centre's two sums
  // share every weight, so each step of the sum does both at once, each half exactly as the
  // scalar arithmetic would. Aligned as a double is: a 32-bit Windows host keeps the stack
  // only 4-byte aligned, and a wider type would ask for more.
  typedef double CoordinatePair __attribute__((vector_size(16), aligned(alignof(double))));
  bool cellValid_ = false;
  double p0_ = 0;
  double q0_ = 0;
  // The hashes of the 3 x 3 lattice points around the current noise cell, for every line: the
  // first one's for x, the second one's for y.
  CoordinatePair h_[kMaxLines][3][3];
};

}  // namespace inkridge
