// Primitive meshes built in code around the origin and placed in the scene: the demo scene
// and the benchmarks' crowd are made of them. Smooth surfaces carry normals per vertex; flat
// faces have vertices of their own, so that their edges stay sharp.
#pragma once

#include <cmath>
#include <cstdint>

#include "rays/triangle_scene.h"
#include "rays/vec3.h"

namespace inkhost {

// Where a primitive built around the origin goes: turned about +Y, then moved.
struct Placement {
  Vec3 offset;
  double yaw = 0;

  Vec3 point(Vec3 p) const { return direction(p) + offset; }
  Vec3 direction(Vec3 d) const {
    const double c = std::cos(yaw), s = std::sin(yaw);
    return {c * d.x + s * d.z, d.y, -s * d.x + c * d.z};
  }
};

// A square of the plane y = 0 facing up.
TriangleMesh ground(std::int32_t id, double halfSize);
// Centred on the origin, as is the sphere.
TriangleMesh box(std::int32_t id, Placement placement, Vec3 half);
// A column of `sides` flat sides standing on y = 0: crease lines all round.
TriangleMesh prism(std::int32_t id, Placement placement, double radius, double height, int sides);
TriangleMesh sphere(std::int32_t id, Placement placement, double radius);
// A sphere of flat faces, `columns` around and `rows` from pole to pole: creases everywhere.
TriangleMesh facetedSphere(std::int32_t id, Placement placement, double radius, int columns,
                           int rows);
// A ring lying in the plane y = 0 around the origin.
TriangleMesh torus(std::int32_t id, Placement placement, double major, double minor);
// Standing on y = 0: sharp rims where the smooth side meets the flat caps.
TriangleMesh cylinder(std::int32_t id, Placement placement, double radius, double height);
TriangleMesh cone(std::int32_t id, Placement placement, double radius, double height);

}  // namespace inkhost
