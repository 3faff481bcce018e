#include "render/prefetched_frame_source.h"

namespace inkhost {

std::optional<FrameSamples> PrefetchedFrameSource::takePrefetched(std::int32_t frame) const {
  if (frame != frame_) return std::nullopt;
  const std::lock_guard lock(mutex_);
  std::optional<FrameSamples> samples = std::move(prefetched_);
  prefetched_.reset();
  return samples;
}

FrameSamples PrefetchedFrameSource::frame(std::int32_t frame) const {
  if (std::optional<FrameSamples> samples = takePrefetched(frame)) return std::move(*samples);
  return source_->frame(frame);
}

void PrefetchedFrameSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  if (std::optional<FrameSamples> samples = takePrefetched(frame)) {
    rows.rows(0, samples->samples, samples->rgba);
  } else {
    source_->streamFrame(frame, rows);
  }
}

}  // namespace inkhost
