// Frames from G-buffer files: one file, or a numbered sequence through a '#' run in the name.
#pragma once

#include <cstdint>
#include <string>

#include "render/frame_source.h"
#include "scene/frame_pattern.h"

namespace inkhost {

class GBufferSequenceSource : public FrameSource {
 public:
  // The picture size is that of the file of `sizeFrame`; throws std::runtime_error when
  // it cannot be read.
  GBufferSequenceSource(FramePattern pattern, std::int32_t sizeFrame, double depthScale);

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }
  // Throws when the frame's file cannot be read, lacks a pass, or has another size.
  FrameSamples frame(std::int32_t frame) const override;

 private:
  FramePattern pattern_;
  double depthScale_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace inkhost
