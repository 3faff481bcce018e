#include "host/render_job.h"

#include <algorithm>

namespace inkridge {

RenderJob::RenderJob(std::int32_t w, std::int32_t h)
    : height(h),
      width(w),
      colourRows(pixelCount() * 4),
      distance(pixelCount()),
      hitId(pixelCount()),
      normalX(pixelCount()),
      normalY(pixelCount()),
      normalZ(pixelCount()) {}

void RenderJob::resetHitIds() { std::fill_n(hitId.data(), pixelCount(), -1); }

}  // namespace inkridge
