// A pinhole camera and the views that the ray-cast sources derive from a scene's bounds.
#pragma once

#include <cstdint>

#include "rays/triangle_scene.h"
#include "rays/vec3.h"

namespace inkhost {

struct Camera {
  Vec3 position;
  Vec3 forward{0, 0, -1};            // unit
  Vec3 up{0, 1, 0};                  // unit, orthogonal to forward
  double verticalFieldOfView = 0.7;  // full angle, radians

  // The unit direction through the centre of pixel (x, y) of a width x height picture whose
  // row 0 is the top.
  Vec3 rayDirection(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;
};

// A camera at eye looking at target; upHint need not be orthogonal to the view.
Camera lookAt(Vec3 eye, Vec3 target, Vec3 upHint, double verticalFieldOfView);

// The vertical field of view that a horizontal half angle gives at the picture's aspect ratio.
double verticalFieldOfView(double horizontalHalfAngle, double aspect);

// A camera circling a target at a fixed distance and height, as the demo scene and the
// automatic view of mesh scenes use it. Angles in radians.
struct OrbitView {
  Vec3 target;
  Vec3 up{0, 1, 0};  // unit: the axis the camera circles around
  double distance = 1;
  double elevation = 0.5;     // above the plane through the target across `up`
  double startAzimuth = 0.8;  // around `up`, at the first frame
  double verticalFieldOfView = 0.7;

  // The camera after `turn` of a full revolution (0 to 1).
  Camera at(double turn) const;
};

// A three-quarter view from above, `up` being up, in which the sphere just fits a picture of
// the given aspect ratio. Throws std::runtime_error when its camera would lie beyond what the
// ray caster takes.
OrbitView threeQuarterView(const BoundingSphere& sphere, Vec3 up, double aspect);

}  // namespace inkhost
