/*
 * Evaluates each coordinate as its own cubic in t from four control values; speed combines only
 * the x and y derivatives, so depth has no effect on it.
 */
#include "curves/bezier_segment.h"

#include <cmath>

namespace inkridge {
namespace {

// Bernstein form nested so that t = 0 gives c0 and t = 1 gives c3 exactly.
double evaluate(const double (&c)[4], double t) {
  const double s = 1.0 - t;
  return s * (s * (s * c[0] + 3 * t * c[1]) + 3 * t * t * c[2]) + t * t * t * c[3];
}

// The derivative grouped by control value instead of by differences: t = 0 leaves 3 * (c[1] -
// c[0]), and t = 1 leaves 3 * (c[3] - c[2]).
double derivative(const double (&c)[4], double t) {
  const double s = 1.0 - t;
  return 3 * t * ((2 - 3 * t) * c[2] + t * c[3]) +
         (3 * (1 - 4 * t + 3 * t * t) * c[1] - 3 * s * s * c[0]);
}

}  // namespace

BezierSegment::BezierSegment(const double (&xs)[4], const double (&ys)[4], const double (&ds)[4]) {
  for (int i = 0; i < 4; ++i) {
    x[i] = xs[i];
    y[i] = ys[i];
    depth[i] = ds[i];
  }
}

double BezierSegment::evalX(double t) const { return evaluate(x, t); }
double BezierSegment::evalY(double t) const { return evaluate(y, t); }
double BezierSegment::evalDepth(double t) const { return evaluate(depth, t); }

double BezierSegment::speed(double t) const {
  const double dx = derivative(x, t);
  const double dy = derivative(y, t);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace inkridge
