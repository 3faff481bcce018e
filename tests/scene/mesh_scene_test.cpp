#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <stdexcept>

#include "scene/mesh_import.h"
#include "scene/ray_cast_source.h"

namespace inkhost {
namespace {

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::path(testing::TempDir()) / name).string();
  std::ofstream(path) << text;
  return path;
}

// A wall without normals at z = 0 and, in front of it at z = 2, a triangle whose vertex
// normals all lean upwards.
const char* kWallAndTriangle = R"(o wall
v -5 -5 0
v 5 -5 0
v 5 5 0
v -5 5 0
f 1 2 3 4
o triangle
v -1 -1 2
v 1 -1 2
v 0 1.5 2
vn 0 0.6 0.8
f 5//1 6//1 7//1
)";

Camera lookingDownZ() { return lookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, std::numbers::pi / 2); }

TEST(MeshScene, RaysReportDistanceNormalAndNodeIndex) {
  const ImportedScene imported = importMeshScene(writeFile("wall.obj", kWallAndTriangle));
  EXPECT_FALSE(imported.camera.has_value());
  const RayCastSource source(imported.scene, CameraPath::fixed(lookingDownZ()), 9, 9, 2.0);
  const FrameSamples frame = source.frame(1);
  ASSERT_EQ(frame.samples.size(), 81u);

  const PixelSample& centre = frame.samples[4 * 9 + 4];
  ASSERT_TRUE(centre.hit);
  EXPECT_NEAR(centre.distance, 16.0f, 1e-4);  // 8 from the camera, times the depth scale
  EXPECT_NEAR(centre.normal[1], 0.6f, 1e-6);  // the vertex normal, not the face's
  EXPECT_NEAR(centre.normal[2], 0.8f, 1e-6);
  EXPECT_EQ(frame.rgba[(4 * 9 + 4) * 4 + 3], 255);

  // Just left of the triangle the wall shows its face normal, towards the camera.
  const PixelSample& wall = frame.samples[4 * 9 + 2];
  ASSERT_TRUE(wall.hit);
  EXPECT_NE(wall.objectId, centre.objectId);
  EXPECT_NEAR(wall.normal[2], 1.0f, 1e-6);
  const double direction = std::sqrt(1 + std::pow(2 * (2.5 / 9 * 2 - 1), 2) / 4);
  EXPECT_NEAR(wall.distance, 2 * 10 * direction, 1e-3);

  // Each object keeps the index of its node below the file's root node.
  EXPECT_EQ(wall.objectId, 1);
  EXPECT_EQ(centre.objectId, 2);

  const PixelSample& corner = frame.samples[0];
  EXPECT_FALSE(corner.hit);
  EXPECT_EQ(frame.rgba[3], 0);
}

TEST(MeshScene, TheAutomaticViewFramesTheWholeScene) {
  const ImportedScene imported = importMeshScene(writeFile("wall2.obj", kWallAndTriangle));
  const std::int32_t width = 64, height = 36;
  const OrbitView view = threeQuarterView(imported.scene.bounds(), double(width) / height);
  const RayCastSource source(imported.scene, CameraPath::orbit(view, {1, 1}), width, height, 1.0);
  const FrameSamples frame = source.frame(1);
  EXPECT_TRUE(frame.samples[(height / 2) * width + width / 2].hit);
  for (std::int32_t x = 0; x < width; ++x) {
    EXPECT_FALSE(frame.samples[x].hit) << "top row, column " << x;
    EXPECT_FALSE(frame.samples[(height - 1) * width + x].hit) << "bottom row, column " << x;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    EXPECT_FALSE(frame.samples[y * width].hit) << "left column, row " << y;
    EXPECT_FALSE(frame.samples[y * width + width - 1].hit) << "right column, row " << y;
  }
}

// A glTF file with one triangle at the origin and a camera ten units in front of it.
const char* kGltfWithCamera = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"mesh": 0}, {"camera": 0, "translation": [0, 0, 10]}],
  "cameras": [{"type": "perspective", "perspective": {"yfov": 0.8, "aspectRatio": 1.0, "znear": 0.1}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [-1, -1, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36,
               "uri": "data:application/octet-stream;base64,AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAAAAAAAAgD8AAAAA"}]
})";

TEST(MeshScene, UsesTheFilesCamera) {
  const ImportedScene imported = importMeshScene(writeFile("camera.gltf", kGltfWithCamera));
  ASSERT_TRUE(imported.camera.has_value());
  const RayCastSource source(imported.scene, CameraPath::fixed(imported.camera->forAspect(1.0)), 5,
                             5, 1.0);
  const PixelSample centre = source.frame(1).samples[2 * 5 + 2];
  ASSERT_TRUE(centre.hit);
  EXPECT_NEAR(centre.distance, 10.0f, 1e-4);
}

TEST(MeshScene, UnusableFilesAreNamedInTheError) {
  const std::string pointsOnly = writeFile("points.obj", "v 0 0 0\nv 1 0 0\n");
  const std::string absent = (std::filesystem::path(testing::TempDir()) / "absent.obj").string();
  for (const std::string& path : {pointsOnly, absent}) {
    try {
      importMeshScene(path);
      ADD_FAILURE() << path << " was accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
    }
  }
  EXPECT_TRUE(isMeshFileName("scene.OBJ"));
  EXPECT_TRUE(isMeshFileName("scene.glb"));
  EXPECT_FALSE(isMeshFileName("passes.exr"));
}

}  // namespace
}  // namespace inkhost
