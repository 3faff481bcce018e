/*
 * Sizes and takes the per-pixel arrays of one render, with a single byte limit behind both the
 * advance check and the constructor.
 */
#include "frame/render_job.h"

#include <algorithm>
#include <limits>

namespace inkridge {
namespace {

// The widest pixel takes 4 bytes: 32768 x 16384 pixels give 2147483648 bytes, one more than fits.
bool byteCountFits(std::int64_t width, std::int64_t height) {
  return width >= 0 && height >= 0 &&
         width * height * 4 <= std::numeric_limits<std::int32_t>::max();
}

// Refuses a size before any array is taken, so that the byte counts below cannot wrap.
std::int32_t checkedHeight(std::int32_t width, std::int32_t height) {
  if (!byteCountFits(width, height)) throw BadAllocation();
  return height;
}

}  // namespace

bool RenderJob::fitsPicture(std::int64_t width, std::int64_t height) {
  return width <= kMaximumSide && height <= kMaximumSide && byteCountFits(width, height);
}

// Members initialise in declaration order, so both sides are set before pixelCount() first reads
// them.
RenderJob::RenderJob(std::int32_t w, std::int32_t h)
    : height(checkedHeight(w, h)),
      width(w),
      colourRows(pixelCount() * 4),
      distance(pixelCount()),
      hitId(pixelCount()),
      normalX(pixelCount()),
      normalY(pixelCount()),
      normalZ(pixelCount()) {}

void RenderJob::resetHitIds() { std::fill_n(hitId.data(), pixelCount(), -1); }

}  // namespace inkridge
