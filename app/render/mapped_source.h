// A frame source whose samples are those of another source as the host hands them to the
// effect: the distances put through a DepthMapping, the normals of the objects that the user
// lists as smooth made one, so that the effect marks no creases where such a surface merely
// curves, and those of softened objects eased toward their facing in the frame
// (normal_easing.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/depth_mapping.h"
#include "render/frame_source.h"
#include "render/normal_easing.h"

namespace inkhost {

// What the host changes in the samples before the effect sees them.
struct SampleMapping {
  DepthMapping depth;
  // Ids of objects whose surface pixels all get kSmoothObjectNormal, sorted, each once.
  std::vector<std::int32_t> smoothObjects;
  // Ids of objects whose normals are eased, sorted, each once.
  std::vector<std::int32_t> softenedObjects;

  bool isIdentity() const {
    return depth.isIdentity() && smoothObjects.empty() && softenedObjects.empty();
  }
  // Maps the samples of a whole frame, whose facings ease the normals of softenedObjects.
  void apply(FrameSamples& frame) const;
  // Maps a band of a frame's rows, with softenedObjects empty.
  void applyToBand(std::span<PixelSample> samples) const;

 private:
  void map(std::span<PixelSample> samples, const NormalEasing& easing) const;
};

// Edge detection compares normals only between pixels of one surface without a depth jump,
// so any one normal gives such a surface no crease marks; this one faces the camera's way.
inline constexpr float kSmoothObjectNormal[3] = {0, 0, 1};

class MappedSource : public FrameSource {
 public:
  MappedSource(std::unique_ptr<FrameSource> source, SampleMapping mapping)
      : source_(std::move(source)), mapping_(std::move(mapping)) {}

  std::int32_t width() const override { return source_->width(); }
  std::int32_t height() const override { return source_->height(); }
  FrameSamples frame(std::int32_t frame) const override;
  void streamFrame(std::int32_t frame, FrameRows& rows) const override;

 private:
  std::unique_ptr<FrameSource> source_;
  SampleMapping mapping_;
};

}  // namespace inkhost
