#include "render/prefetched_frame_source.h"

namespace inkhost {

FrameSamples PrefetchedFrameSource::frame(std::int32_t frame) const {
  if (frame == frame_) {
    const std::lock_guard lock(mutex_);
    if (prefetched_) {
      FrameSamples samples = std::move(*prefetched_);
      prefetched_.reset();
      return samples;
    }
  }
  return source_->frame(frame);
}

}  // namespace inkhost
