#include "rays/ray_cast_source.h"

namespace inkhost {

CameraPath CameraPath::fixed(const Camera& camera) {
  CameraPath path;
  path.fixed_ = camera;
  return path;
}

CameraPath CameraPath::orbit(const OrbitView& view, FrameSpan span) {
  CameraPath path;
  path.orbit_ = view;
  path.span_ = span;
  return path;
}

Camera CameraPath::at(std::int32_t frame) const {
  if (fixed_) return *fixed_;
  const double turn =
      span_.count > 0 ? static_cast<double>(frame - span_.first) / span_.count : 0.0;
  return orbit_.at(turn);
}

RayCastSource::RayCastSource(const TriangleScene& scene, CameraPath path, std::int32_t width,
                             std::int32_t height, double depthScale)
    : caster_(scene), path_(path), width_(width), height_(height), depthScale_(depthScale) {}

FrameSamples RayCastSource::frame(std::int32_t frame) const {
  return caster_.render(path_.at(frame), width_, height_, depthScale_);
}

}  // namespace inkhost
