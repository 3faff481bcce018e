#include "render/mapped_source.h"

#include <algorithm>

#include "render/normal_easing.h"

namespace inkhost {
namespace {

// Passes the bands on with their samples mapped.
class MappedRows : public FrameRows {
 public:
  MappedRows(FrameRows& rows, const SampleMapping& mapping) : rows_(rows), mapping_(mapping) {}
  void rows(std::int32_t firstRow, std::span<PixelSample> samples,
            std::span<const std::uint8_t> rgba) override {
    mapping_.apply(samples);
    rows_.rows(firstRow, samples, rgba);
  }

 private:
  FrameRows& rows_;
  const SampleMapping& mapping_;
};

}  // namespace

void SampleMapping::apply(std::span<PixelSample> samples) const {
  if (!softenedObjects.empty()) NormalEasing(samples, softenedObjects).apply(samples);
  // Neighbouring pixels mostly show the same object: its answer is kept for the next.
  std::int32_t lastId = 0;
  bool lastSmooth = false, known = false;
  const bool mapsDistances = !depth.isIdentity();
  for (PixelSample& sample : samples) {
    if (!sample.hit) continue;
    if (mapsDistances) sample.distance = depth.apply(sample.distance);
    if (smoothObjects.empty()) continue;
    if (!known || sample.objectId != lastId) {
      lastId = sample.objectId;
      lastSmooth = std::binary_search(smoothObjects.begin(), smoothObjects.end(), lastId);
      known = true;
    }
    if (lastSmooth)
      std::copy(std::begin(kSmoothObjectNormal), std::end(kSmoothObjectNormal), sample.normal);
  }
}

FrameSamples MappedSource::frame(std::int32_t frame) const {
  FrameSamples samples = source_->frame(frame);
  mapping_.apply(samples.samples);
  return samples;
}

void MappedSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  // Easing needs the facings of the whole frame before its first band.
  if (!mapping_.softenedObjects.empty()) {
    FrameSource::streamFrame(frame, rows);
    return;
  }
  MappedRows mapped(rows, mapping_);
  source_->streamFrame(frame, mapped);
}

}  // namespace inkhost
