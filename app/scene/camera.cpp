#include "scene/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace inkhost {

Vec3 Camera::rayDirection(std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) const {
  const double halfHeight = std::tan(verticalFieldOfView * 0.5);
  const double halfWidth = halfHeight * width / height;
  const double u = ((x + 0.5) / width * 2.0 - 1.0) * halfWidth;
  const double v = (1.0 - (y + 0.5) / height * 2.0) * halfHeight;
  const Vec3 right = cross(forward, up);
  return normalized(forward + right * u + up * v);
}

Camera lookAt(Vec3 eye, Vec3 target, Vec3 upHint, double verticalFieldOfView) {
  Camera camera;
  camera.position = eye;
  camera.forward = normalized(target - eye);
  Vec3 right = cross(camera.forward, upHint);
  if (length(right) < 1e-9) {
    // Looking straight along the up hint: any perpendicular will do.
    right = cross(camera.forward, Vec3{1, 0, 0});
    if (length(right) < 1e-9) right = cross(camera.forward, Vec3{0, 0, 1});
  }
  camera.up = normalized(cross(normalized(right), camera.forward));
  camera.verticalFieldOfView = verticalFieldOfView;
  return camera;
}

double verticalFieldOfView(double horizontalHalfAngle, double aspect) {
  return 2.0 * std::atan(std::tan(horizontalHalfAngle) / aspect);
}

Camera OrbitView::at(double turn) const {
  const double azimuth = startAzimuth + turn * 2.0 * std::numbers::pi;
  const Vec3 offset{std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                    std::cos(elevation) * std::cos(azimuth)};
  return lookAt(target + offset * distance, target, Vec3{0, 1, 0}, verticalFieldOfView);
}

OrbitView threeQuarterView(const Bounds& bounds, double aspect) {
  OrbitView view;
  view.target = (bounds.minimum + bounds.maximum) * 0.5;
  view.elevation = 30.0 * std::numbers::pi / 180.0;
  view.startAzimuth = 45.0 * std::numbers::pi / 180.0;
  view.verticalFieldOfView = 40.0 * std::numbers::pi / 180.0;
  // A sphere around the bounds fits when its radius subtends the narrower half angle.
  const double radius = std::max(length(bounds.maximum - bounds.minimum) * 0.5, 1e-6);
  const double halfVertical = view.verticalFieldOfView * 0.5;
  const double halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
  view.distance = radius * 1.05 / std::sin(std::min(halfVertical, halfHorizontal));
  return view;
}

}  // namespace inkhost
