// How far from the origin the geometry and the cameras of a ray-cast scene may lie. The ray
// tracer works in single precision and stops the program on a ray whose origin is not finite
// or lies beyond about 1.8e18, so what comes from outside is checked against these first.
#pragma once

#include <string>

#include "rays/vec3.h"

namespace inkhost {

// Camera positions: a margin below the ray tracer's own limit on ray origins.
inline constexpr double kLargestCameraCoordinate = 1e18;

// Vertices: small enough that the automatic view of any scene keeps its camera within
// kLargestCameraCoordinate; for a picture 1 pixel wide and 65533 high it stands back some
// 2e5 times the scene's radius.
inline constexpr double kLargestVertexCoordinate = 1e12;

// Throws std::runtime_error, "WHAT lies at (x, y, z), ...", unless every coordinate of the
// point is finite and within `largest` of zero.
void checkWithinRange(Vec3 point, double largest, const std::string& what);

}  // namespace inkhost
