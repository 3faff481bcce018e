#include "rays/triangle_scene.h"

#include <algorithm>
#include <limits>

namespace inkhost {

bool TriangleScene::hasTriangles() const {
  return std::any_of(meshes.begin(), meshes.end(),
                     [](const TriangleMesh& mesh) { return mesh.triangleCount() > 0; });
}

namespace {

Vec3 vertexAt(const TriangleMesh& mesh, std::size_t v) {
  return {mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]};
}

}  // namespace

BoundingSphere TriangleScene::boundingSphere() const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Vec3 minimum{kInfinity, kInfinity, kInfinity}, maximum{-kInfinity, -kInfinity, -kInfinity};
  bool any = false;
  for (const TriangleMesh& mesh : meshes) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
      const Vec3 p = vertexAt(mesh, v);
      minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
      maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
      any = true;
    }
  }
  if (!any) return {{0, 0, 0}, 1};
  // The box's own corner sphere is up to sqrt(3) times too large (a round model); the
  // farthest vertex from the box's centre is what the model really reaches.
  BoundingSphere sphere{(minimum + maximum) * 0.5, 0};
  for (const TriangleMesh& mesh : meshes) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
      sphere.radius = std::max(sphere.radius, length(vertexAt(mesh, v) - sphere.centre));
    }
  }
  return sphere;
}

}  // namespace inkhost
