#include "rays/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "rays/coordinate_limits.h"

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

namespace {

// Two unit axes across `up` that, with it, make a right-handed frame: +X and +Z when +Y is
// up, so that azimuth 0 looks from +Z; +X and -Y when +Z is up, so that it looks from the
// front of a Z-up model.
struct OrbitPlane {
  Vec3 side;
  Vec3 front;
};

OrbitPlane orbitPlane(Vec3 up) {
  const Vec3 side = std::fabs(up.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 across = normalized(side - up * dot(side, up));
  return {across, cross(across, up)};
}

}  // namespace

Camera OrbitView::at(double turn) const {
  const double azimuth = startAzimuth + turn * 2.0 * std::numbers::pi;
  const OrbitPlane plane = orbitPlane(up);
  const Vec3 offset = plane.side * (std::cos(elevation) * std::sin(azimuth)) +
                      up * std::sin(elevation) +
                      plane.front * (std::cos(elevation) * std::cos(azimuth));
  return lookAt(target + offset * distance, target, up, verticalFieldOfView);
}

OrbitView threeQuarterView(const BoundingSphere& sphere, Vec3 up, double aspect) {
  OrbitView view;
  view.target = sphere.centre;
  view.up = up;
  view.elevation = 30.0 * std::numbers::pi / 180.0;
  view.startAzimuth = 45.0 * std::numbers::pi / 180.0;
  view.verticalFieldOfView = 40.0 * std::numbers::pi / 180.0;
  // The sphere fits when its radius subtends the narrower half angle; the small margin keeps
  // the strokes along the outline inside the picture.
  const double radius = std::max(sphere.radius, 1e-6);
  const double halfVertical = view.verticalFieldOfView * 0.5;
  const double halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
  view.distance = radius * 1.03 / std::sin(std::min(halfVertical, halfHorizontal));
  // Each coordinate of a camera on the orbit is within `distance` of the target's.
  if (!(view.distance <= kLargestCameraCoordinate / 2)) {
    throw std::runtime_error("the automatic camera would stand " + std::to_string(view.distance) +
                             " away from the scene, farther than the ray caster takes");
  }
  checkWithinRange(view.target, kLargestCameraCoordinate / 2, "the scene's centre");
  return view;
}

}  // namespace inkhost
