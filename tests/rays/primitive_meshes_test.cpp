#include "rays/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace inkhost {
namespace {

Vec3 position(const TriangleMesh& mesh, std::uint32_t vertex) {
  return {mesh.positions[3 * vertex], mesh.positions[3 * vertex + 1],
          mesh.positions[3 * vertex + 2]};
}
Vec3 normal(const TriangleMesh& mesh, std::uint32_t vertex) {
  return {mesh.normals[3 * vertex], mesh.normals[3 * vertex + 1], mesh.normals[3 * vertex + 2]};
}

struct FlatCase {
  const char* name;
  std::function<TriangleMesh()> build;
  Vec3 inside;  // a point inside the solid, which every face turns away from
  std::size_t triangles;
};

// Every triangle of a flat-faced solid has a real area, its three corners carry one normal,
// the face's, and that normal is square to the face and points out of the solid.
TEST(PrimitiveMeshes, FlatFacedSolidsHaveOneOutwardNormalPerFace) {
  const Placement moved{{30, 0, -12}, 0.6};
  const FlatCase cases[] = {
      {"hexagonal prism", [&] { return prism(3, moved, 9, 40, 6); }, {30, 20, -12}, 6 * 2 + 2 * 4},
      {"nine-sided prism", [&] { return prism(3, moved, 9, 40, 9); }, {30, 20, -12}, 9 * 2 + 2 * 7},
      {"faceted sphere",
       [&] { return facetedSphere(3, moved, 10, 12, 6); },
       {30, 0, -12},
       12 * 2 + 12 * 4 * 2},
  };
  for (const FlatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TriangleMesh mesh = c.build();
    EXPECT_EQ(mesh.objectId, 3);
    ASSERT_EQ(mesh.triangleCount(), c.triangles);
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
      const std::uint32_t* corner = &mesh.indices[3 * t];
      const Vec3 a = position(mesh, corner[0]), b = position(mesh, corner[1]),
                 d = position(mesh, corner[2]);
      const Vec3 across = cross(b - a, d - a);
      ASSERT_GT(length(across), 1e-3) << "triangle " << t;
      const Vec3 n = normal(mesh, corner[0]);
      for (int k = 1; k < 3; ++k) {
        const Vec3 other = normal(mesh, corner[k]);
        EXPECT_NEAR(length(other - n), 0.0, 1e-6) << "triangle " << t;
      }
      EXPECT_NEAR(length(n), 1.0, 1e-6);
      EXPECT_NEAR(dot(n, d - a), 0.0, 1e-4) << "triangle " << t;
      EXPECT_NEAR(dot(n, b - a), 0.0, 1e-4) << "triangle " << t;
      EXPECT_GT(dot(n, a - c.inside), 0.0) << "triangle " << t;
    }
  }
}

TEST(PrimitiveMeshes, AFacetedSphereHasItsCornersOnTheSphere) {
  const Placement moved{{-5, 10, 7}, 1.1};
  const TriangleMesh mesh = facetedSphere(1, moved, 25, 10, 5);
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v)
    EXPECT_NEAR(length(position(mesh, v) - moved.offset), 25.0, 1e-4);
}

}  // namespace
}  // namespace inkhost
