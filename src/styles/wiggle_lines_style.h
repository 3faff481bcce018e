// "Wiggle Lines": every stroke as a few thin pen lines that wander around the curve, each
// displaced by its own smooth noise field over the picture. The fields change with the frame
// time when "Frame-to-Frame Variation" is above 0.
#pragma once

#include <cstdint>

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

}  // namespace inkridge
