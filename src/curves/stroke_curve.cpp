#include "curves/stroke_curve.h"

#include <utility>

namespace inkridge {

std::int32_t StrokeCurve::segmentCount() const {
  return static_cast<std::int32_t>(segments_.size());
}

const BezierSegment& StrokeCurve::segment(std::int32_t i) const {
  return *segments_[static_cast<std::size_t>(i)];
}

void StrokeCurve::appendSegment(std::unique_ptr<BezierSegment> segment) {
  segments_.push_back(std::move(segment));
}

}  // namespace inkridge
