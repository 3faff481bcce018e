// Triangle geometry in world space, as the ray caster takes it: the demo scene builds it in
// code and mesh files are imported into it.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/vec3.h"

namespace inkhost {

struct TriangleMesh {
  std::int32_t objectId = 0;           // what the sample's object-id query answers
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<float> normals;          // x, y, z per vertex; empty: flat-shaded faces
  std::vector<std::uint32_t> indices;  // three vertex indices per triangle

  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t triangleCount() const { return indices.size() / 3; }
};

struct Bounds {
  Vec3 minimum;
  Vec3 maximum;
};

struct TriangleScene {
  std::vector<TriangleMesh> meshes;

  bool hasTriangles() const;
  // The box around every vertex; a unit box around the origin for an empty scene.
  Bounds bounds() const;
};

}  // namespace inkhost
