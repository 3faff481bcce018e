/*
 * Rewrites another source's samples on their way to the receiver. A frame asked for whole is
 * mapped in one go, with the facings taken from its own pixels; a streamed one passes through
 * MappedRows, which changes each band in place and hands it on. Both ways end in
 * SampleMapping::map, and streaming falls back to the whole frame once an object is softened.
 */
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
    mapping_.applyToBand(samples);
    rows_.rows(firstRow, samples, rgba);
  }
  // A band's mapping reads nothing beyond the band.
  bool takesBandsInAnyOrder() const override { return rows_.takesBandsInAnyOrder(); }

 private:
  FrameRows& rows_;
  const SampleMapping& mapping_;
};

}  // namespace

// The facings are computed from the normals as the source gave them, before map changes the first
// one.
void SampleMapping::apply(FrameSamples& frame) const {
  map(frame.samples, NormalEasing(frame, softenedObjects));
}

void SampleMapping::applyToBand(std::span<PixelSample> samples) const { map(samples, {}); }

void SampleMapping::map(std::span<PixelSample> samples, const NormalEasing& easing) const {
  // Neighbouring pixels mostly show the same object: its answers are kept for the next.
  std::int32_t lastId = 0;
  // 0 can be a real object id, so a flag and not lastId tells that nothing has been looked up yet.
  bool lastSmooth = false, known = false;
  const NormalEasing::Facing* lastFacing = nullptr;
  const bool mapsDistances = !depth.isIdentity();
  const double logReference = depth.logReference();
  const bool mapsNormals = !smoothObjects.empty() || !easing.empty();
  for (PixelSample& sample : samples) {
    if (!sample.hit) continue;
    // Background pixels were skipped above and keep their distance.
    if (mapsDistances) sample.distance = depth.apply(sample.distance, logReference);
    if (!mapsNormals) continue;
    if (!known || sample.objectId != lastId) {
      lastId = sample.objectId;
      lastSmooth = std::binary_search(smoothObjects.begin(), smoothObjects.end(), lastId);
      lastFacing = easing.facingOf(lastId);
      known = true;
    }
    // An object in both lists counts as smooth: the fixed normal wins over easing.
    if (lastSmooth) {
      std::copy(std::begin(kSmoothObjectNormal), std::end(kSmoothObjectNormal), sample.normal);
    } else if (lastFacing != nullptr) {
      const std::array<float, 3> eased = easedNormal(sample.normal, *lastFacing);
      std::copy(eased.begin(), eased.end(), sample.normal);
    }
  }
}

FrameSamples MappedSource::frame(std::int32_t frame) const {
  FrameSamples samples = source_->frame(frame);
  mapping_.apply(samples);
  return samples;
}

void MappedSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  // Easing needs the facings of the whole frame before its first band.
  if (!mapping_.softenedObjects.empty()) {
    // Qualified, so that the base version runs and not this override again.
    FrameSource::streamFrame(frame, rows);
    return;
  }
  MappedRows mapped(rows, mapping_);
  source_->streamFrame(frame, mapped);
}

}  // namespace inkhost
