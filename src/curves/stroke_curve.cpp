/*
 * Counts, reads and appends the segments of a curve.
 */
#include "curves/stroke_curve.h"

namespace inkridge {

std::int32_t StrokeCurve::segmentCount() const {
  return static_cast<std::int32_t>(segments_.size());
}

// i must be below segmentCount(); a later append may invalidate the reference.
const BezierSegment& StrokeCurve::segment(std::int32_t i) const {
  return segments_[static_cast<std::size_t>(i)];
}

void StrokeCurve::appendSegment(const BezierSegment& segment) { segments_.push_back(segment); }

}  // namespace inkridge
