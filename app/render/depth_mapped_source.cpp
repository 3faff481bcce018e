#include "render/depth_mapped_source.h"

namespace inkhost {
namespace {

void mapDistances(std::span<PixelSample> samples, const DepthMapping& mapping) {
  for (PixelSample& sample : samples) {
    if (sample.hit) sample.distance = mapping.apply(sample.distance);
  }
}

// Passes the bands on with their distances mapped.
class MappedRows : public FrameRows {
 public:
  MappedRows(FrameRows& rows, const DepthMapping& mapping) : rows_(rows), mapping_(mapping) {}
  void rows(std::int32_t firstRow, std::span<PixelSample> samples,
            std::span<const std::uint8_t> rgba) override {
    mapDistances(samples, mapping_);
    rows_.rows(firstRow, samples, rgba);
  }

 private:
  FrameRows& rows_;
  const DepthMapping& mapping_;
};

}  // namespace

FrameSamples DepthMappedSource::frame(std::int32_t frame) const {
  FrameSamples samples = source_->frame(frame);
  mapDistances(samples.samples, mapping_);
  return samples;
}

void DepthMappedSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  MappedRows mapped(rows, mapping_);
  source_->streamFrame(frame, mapped);
}

}  // namespace inkhost
