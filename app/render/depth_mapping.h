// How the host turns the distances that a source delivers into the distances that it hands
// the effect: as they are, scaled, or on a logarithmic scale on which equal ratios of
// distance are equal steps (so that one depth jump threshold means the same relative jump
// near and far). Distances beyond a limit map as the limit does, so that surfaces there show
// the effect no depth jumps. The effect's distance settings are in the mapped units.
#pragma once

#include <cmath>

namespace inkhost {

struct DepthMapping {
  enum class Kind { plain, logarithmic };

  Kind kind = Kind::plain;
  // plain: mapped = scale * distance; logarithmic: mapped = scale * ln(distance / reference).
  double scale = 1;
  double reference = 1;     // logarithmic only: the distance that maps to 0
  double limit = INFINITY;  // a distance beyond it maps as the limit

  bool isIdentity() const { return kind == Kind::plain && scale == 1 && limit == INFINITY; }

  // In double precision, rounded once to float. The logarithm is reproducibleLog; distances
  // at or below 0 map as the smallest positive double would; NaN, and infinities when there
  // is no limit, stay as they are on the plain scale and map to themselves (+inf, NaN) on
  // the logarithmic one.
  float apply(float distance) const { return apply(distance, logReference()); }
  double applyExact(double distance) const { return applyExact(distance, logReference()); }

  // For many distances: the logarithm of the reference (logarithmic only), worked out once.
  double logReference() const;
  float apply(float distance, double logReference) const;
  double applyExact(double distance, double logReference) const;

  friend bool operator==(const DepthMapping&, const DepthMapping&) = default;
};

}  // namespace inkhost
