// A frame source that already holds one of its frames: the host reads the first frame of a
// shot to fit the settings to it, and the render then takes that frame from here instead of
// reading (or ray casting) it a second time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "render/frame_source.h"

namespace inkhost {

class PrefetchedFrameSource : public FrameSource {
 public:
  PrefetchedFrameSource(std::unique_ptr<FrameSource> source, std::int32_t frame,
                        FrameSamples samples)
      : source_(std::move(source)), frame_(frame), prefetched_(std::move(samples)) {}

  std::int32_t width() const override { return source_->width(); }
  std::int32_t height() const override { return source_->height(); }
  // The held frame is handed out once, whole or as one band; asked again, the source reads
  // it anew.
  FrameSamples frame(std::int32_t frame) const override;
  void streamFrame(std::int32_t frame, FrameRows& rows) const override;

 private:
  std::optional<FrameSamples> takePrefetched(std::int32_t frame) const;

  std::unique_ptr<FrameSource> source_;
  std::int32_t frame_;
  mutable std::mutex mutex_;
  mutable std::optional<FrameSamples> prefetched_;
};

}  // namespace inkhost
