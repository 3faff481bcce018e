#include "scene/triangle_scene.h"

#include <algorithm>
#include <limits>

namespace inkhost {

bool TriangleScene::hasTriangles() const {
  return std::any_of(meshes.begin(), meshes.end(),
                     [](const TriangleMesh& mesh) { return mesh.triangleCount() > 0; });
}

Bounds TriangleScene::bounds() const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Bounds box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
  bool any = false;
  for (const TriangleMesh& mesh : meshes) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
      const double x = mesh.positions[v * 3], y = mesh.positions[v * 3 + 1],
                   z = mesh.positions[v * 3 + 2];
      box.minimum = {std::min(box.minimum.x, x), std::min(box.minimum.y, y),
                     std::min(box.minimum.z, z)};
      box.maximum = {std::max(box.maximum.x, x), std::max(box.maximum.y, y),
                     std::max(box.maximum.z, z)};
      any = true;
    }
  }
  if (!any) return {{-1, -1, -1}, {1, 1, 1}};
  return box;
}

}  // namespace inkhost
