#include "render/depth_mapping.h"

#include <cfloat>
#include <cmath>

#include "render/reproducible_log.h"

namespace inkhost {

double DepthMapping::logReference() const {
  return kind == Kind::logarithmic ? reproducibleLog(reference) : 0;
}

double DepthMapping::applyExact(double distance, double logReference) const {
  if (distance > limit) distance = limit;
  if (kind == Kind::plain) return scale * distance;
  if (std::isnan(distance) || distance == INFINITY) return distance;
  const double positive = distance > DBL_MIN ? distance : DBL_MIN;
  return scale * (reproducibleLog(positive) - logReference);
}

float DepthMapping::apply(float distance, double logReference) const {
  return static_cast<float>(applyExact(distance, logReference));
}

}  // namespace inkhost
