#include "render/depth_mapped_source.h"

namespace inkhost {

FrameSamples DepthMappedSource::frame(std::int32_t frame) const {
  FrameSamples samples = source_->frame(frame);
  for (PixelSample& sample : samples.samples) {
    if (sample.hit) sample.distance = mapping_.apply(sample.distance);
  }
  return samples;
}

}  // namespace inkhost
