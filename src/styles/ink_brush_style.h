// "Ink Brush": every stroke drawn by a few hairs on a ring around the curve, each leaving its
// own trail of discs, thinning out from the start of each curve to its end.
#pragma once

#include <cstdint>

#include "styles/stroke_style.h"

namespace inkridge {

class InkBrushStyle : public StrokeStyle {
 public:
  InkBrushStyle();

  HostString name() const override;
  void draw(const StrokeSet& strokes, ByteImage& image, const double* values, double time,
            double resolution, double gamma) const override;
};

// The brush as the prepared parameters describe it.
struct BrushShape {
  std::int32_t supersampling;         // s
  std::int32_t hairCount;             // n
  double hairDistance;                // ring radius in the parameter's own unit
  double hairRadius;                  // hr0, in buffer pixels
  std::int32_t distanceIrregularity;  // iD
  std::int32_t radiusIrregularity;    // iR
  double resolution;
};

// One hair, at depth factor 1 and before fading; offset and radius in buffer pixels.
struct BrushHair {
  double dx;
  double dy;
  double radius;
};

// frac(sqrt(h c) m) - 0.5: a fixed irregularity in [-0.5, 0.5) for hair h.
double hairJitter(std::int32_t h, double c, double m);

// Hair h (0 to n - 1) of the brush.
BrushHair brushHair(const BrushShape& brush, std::int32_t h);

}  // namespace inkridge
