// A frame source whose distances are those of another source put through a DepthMapping:
// the place where the host hands the effect remapped distances.
#pragma once

#include <memory>

#include "render/depth_mapping.h"
#include "render/frame_source.h"

namespace inkhost {

class DepthMappedSource : public FrameSource {
 public:
  DepthMappedSource(std::unique_ptr<FrameSource> source, DepthMapping mapping)
      : source_(std::move(source)), mapping_(mapping) {}

  std::int32_t width() const override { return source_->width(); }
  std::int32_t height() const override { return source_->height(); }
  FrameSamples frame(std::int32_t frame) const override;
  void streamFrame(std::int32_t frame, FrameRows& rows) const override;

 private:
  std::unique_ptr<FrameSource> source_;
  DepthMapping mapping_;
};

}  // namespace inkhost
