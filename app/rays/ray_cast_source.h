// Frames of a triangle scene seen by a fixed camera or by one that circles the scene once
// over the rendered frames.
#pragma once

#include <cstdint>
#include <optional>

#include "rays/camera.h"
#include "rays/ray_caster.h"
#include "rays/triangle_scene.h"
#include "render/frame_source.h"

namespace inkhost {

// Which frames an orbit spreads its one revolution over.
struct FrameSpan {
  std::int32_t first = 1;
  std::int32_t count = 1;
};

class CameraPath {
 public:
  static CameraPath fixed(const Camera& camera);
  static CameraPath orbit(const OrbitView& view, FrameSpan span);

  Camera at(std::int32_t frame) const;

 private:
  std::optional<Camera> fixed_;
  OrbitView orbit_;
  FrameSpan span_;
};

class RayCastSource : public FrameSource {
 public:
  RayCastSource(const TriangleScene& scene, CameraPath path, std::int32_t width,
                std::int32_t height, double depthScale);

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }
  FrameSamples frame(std::int32_t frame) const override;

 private:
  RayCaster caster_;
  CameraPath path_;
  std::int32_t width_;
  std::int32_t height_;
  double depthScale_;
};

}  // namespace inkhost
