// One cubic Bezier segment in x, y and depth.
#pragma once

#include "host/host_memory.h"

namespace inkridge {

class BezierSegment final : public HostAllocated {
 public:
  BezierSegment() = default;  // values unset: fitToPair fills all twelve
  BezierSegment(const double (&x)[4], const double (&y)[4], const double (&depth)[4]);
  BezierSegment(const BezierSegment&) = default;
  BezierSegment& operator=(const BezierSegment&) = default;

  double evalX(double t) const;
  double evalY(double t) const;
  double evalDepth(double t) const;
  // Length of the derivative of (x, y) at t, in pixels per unit of t.
  double speed(double t) const;

  // Makes this the single cubic that, split at t, comes closest to first and second; answers
  // the fitting error in squared pixels.
  double fitToPair(const BezierSegment& first, const BezierSegment& second, double t);

  double x[4];
  double y[4];
  double depth[4];
};

}  // namespace inkridge
