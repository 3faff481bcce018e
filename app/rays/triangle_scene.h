// Triangle geometry in world space, as the ray caster takes it: the demo scene builds it in
// code and mesh files are imported into it.
#pragma once

#include <cstdint>
#include <vector>

#include "rays/vec3.h"

namespace inkhost {

struct TriangleMesh {
  std::int32_t objectId = 0;           // what the sample's object-id query answers
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<float> normals;          // x, y, z per vertex; empty: flat-shaded faces
  std::vector<std::uint32_t> indices;  // three vertex indices per triangle

  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t triangleCount() const { return indices.size() / 3; }
};

struct BoundingSphere {
  Vec3 centre;
  double radius = 0;
};

struct TriangleScene {
  std::vector<TriangleMesh> meshes;

  bool hasTriangles() const;
  // A sphere around every vertex, centred in their bounding box; a unit sphere around the
  // origin for an empty scene.
  BoundingSphere boundingSphere() const;
};

}  // namespace inkhost
