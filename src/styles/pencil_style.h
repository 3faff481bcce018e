// "Pencil": graphite on textured paper. Each sample lays down a soft disc of pressure; a
// sub-pixel turns dark where the pressure laid down there reaches the paper's grain.
#pragma once

#include <cstdint>

#include "styles/stroke_style.h"

namespace inkridge {

class PencilStyle : public StrokeStyle {
 public:
  PencilStyle();

  HostString name() const override;
  void draw(const StrokeSet& strokes, ByteImage& image, const double* values, double time,
            double resolution, double gamma) const override;
};

// The pencil as the whole parameter values describe it.
struct PencilShape {
  double r0;               // disc radius at mid depth, in buffer pixels
  double pressure;         // P, at mid depth
  double depthToRadius;    // DR, a share
  double depthToPressure;  // DP, a share
};

// The disc one sample lays down: its radius in buffer pixels and its centre pressure I.
struct PencilStamp {
  std::int32_t radius;
  double pressure;
};

PencilStamp pencilStamp(const PencilShape& pencil, double depth);

// The pressure byte that a stamp lays down at squared distance d2 (within its radius) from
// its centre: full at the centre, nothing at the rim.
std::uint8_t pressureByte(const PencilStamp& stamp, std::int64_t d2);

// Two octaves of bilinear lattice noise at (u, v), both not negative; in [0, 1.5).
double paperNoise(double u, double v);

}  // namespace inkridge
