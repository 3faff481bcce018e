#include "curves/stroke_set.h"

#include <utility>

namespace inkridge {

void StrokeSet::append(std::unique_ptr<StrokeCurve> curve) { curves_.push_back(std::move(curve)); }

}  // namespace inkridge
