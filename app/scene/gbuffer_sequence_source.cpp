#include "scene/gbuffer_sequence_source.h"

#include <stdexcept>

#include "scene/gbuffer_file.h"

namespace inkhost {

GBufferSequenceSource::GBufferSequenceSource(FramePattern pattern, std::int32_t sizeFrame,
                                             double depthScale)
    : pattern_(std::move(pattern)), depthScale_(depthScale) {
  const PictureSize size = readGBufferSize(pattern_.fileName(sizeFrame));
  width_ = size.width;
  height_ = size.height;
}

FrameSamples GBufferSequenceSource::frame(std::int32_t frame) const {
  const std::string path = pattern_.fileName(frame);
  FrameSamples samples = readGBufferFile(path, depthScale_);
  if (samples.width != width_ || samples.height != height_) {
    throw std::runtime_error(path + ": the picture is " + std::to_string(samples.width) + "x" +
                             std::to_string(samples.height) + ", the sequence's first frame " +
                             std::to_string(width_) + "x" + std::to_string(height_));
  }
  return samples;
}

}  // namespace inkhost
