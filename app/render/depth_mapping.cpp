#include "render/depth_mapping.h"

#include <cfloat>
#include <cmath>

#include "render/reproducible_log.h"

namespace inkhost {

double DepthMapping::applyExact(double distance) const {
  if (distance > limit) distance = limit;
  if (kind == Kind::plain) return scale * distance;
  if (std::isnan(distance) || distance == INFINITY) return distance;
  const double positive = distance > DBL_MIN ? distance : DBL_MIN;
  return scale * (reproducibleLog(positive) - reproducibleLog(reference));
}

float DepthMapping::apply(float distance) const { return static_cast<float>(applyExact(distance)); }

}  // namespace inkhost
