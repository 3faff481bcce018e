#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>

#include "mesh/mesh_import.h"
#include "rays/ray_cast_source.h"
#include "support/file_bytes.h"

namespace inkhost {
namespace {

using inktest::temporaryPath;
using inktest::writeTemporaryFile;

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
  const ImportedScene imported = importMeshScene(writeTemporaryFile("wall.obj", kWallAndTriangle));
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

// The hit pixels' extent: columns and rows from the first hit to the last.
struct HitExtent {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  bool touchesBorder = false;
};

HitExtent hitExtent(const FrameSamples& frame) {
  std::int32_t left = frame.width, right = -1, top = frame.height, bottom = -1;
  for (std::int32_t y = 0; y < frame.height; ++y) {
    for (std::int32_t x = 0; x < frame.width; ++x) {
      if (!frame.samples[static_cast<std::size_t>(y) * frame.width + x].hit) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {right - left + 1, bottom - top + 1,
          left == 0 || top == 0 || right == frame.width - 1 || bottom == frame.height - 1};
}

FrameSamples automaticFrame(const ImportedScene& imported, std::int32_t width,
                            std::int32_t height) {
  const OrbitView view = imported.automaticView(double(width) / height);
  return RayCastSource(imported.scene, CameraPath::orbit(view, {1, 1}), width, height, 1.0)
      .frame(1);
}

TEST(MeshScene, TheAutomaticViewFramesTheWholeScene) {
  const ImportedScene imported = importMeshScene(writeTemporaryFile("wall2.obj", kWallAndTriangle));
  const FrameSamples frame = automaticFrame(imported, 64, 36);
  EXPECT_TRUE(frame.samples[18 * 64 + 32].hit);
  EXPECT_FALSE(hitExtent(frame).touchesBorder);
}

// A UV sphere of radius 1 around (3, 4, 5), without normals.
std::string sphereObj(int columns, int rows) {
  std::ostringstream obj;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double polar = std::numbers::pi * r / rows,
                   azimuth = 2 * std::numbers::pi * c / columns;
      obj << "v " << 3 + std::sin(polar) * std::cos(azimuth) << ' ' << 4 + std::cos(polar) << ' '
          << 5 + std::sin(polar) * std::sin(azimuth) << '\n';
    }
  }
  const auto at = [columns](int c, int r) { return r * columns + c % columns + 1; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      obj << "f " << at(c, r) << ' ' << at(c + 1, r) << ' ' << at(c + 1, r + 1) << ' '
          << at(c, r + 1) << '\n';
    }
  }
  return obj.str();
}

// The view stands back just enough for the model's own bounding sphere: a ball fills the
// picture's height (not the 58% that a sphere around its bounding box leaves it).
TEST(MeshScene, TheAutomaticViewFramesTheModelTightly) {
  const ImportedScene imported = importMeshScene(writeTemporaryFile("ball.obj", sphereObj(48, 24)));
  for (const auto& [width, height] : {std::pair{160, 90}, std::pair{90, 160}}) {
    const HitExtent extent = hitExtent(automaticFrame(imported, width, height));
    EXPECT_FALSE(extent.touchesBorder) << width << "x" << height;
    EXPECT_GT(std::min(extent.columns, extent.rows), 0.9 * std::min(width, height))
        << width << "x" << height;
  }
}

// A box 1 x 1 x 4 standing on the XY plane, as a Z-up file describes a tower.
std::string towerStl() {
  const char* corners[] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 4", "1 0 4", "1 1 4", "0 1 4"};
  const int faces[][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                          {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::string stl = "solid tower\n";
  for (const auto& face : faces) {
    for (const auto& triangle :
         {std::array{face[0], face[1], face[2]}, std::array{face[0], face[2], face[3]}}) {
      stl += "facet normal 0 0 0\nouter loop\n";
      for (int corner : triangle) stl += std::string("vertex ") + corners[corner] + "\n";
      stl += "endloop\nendfacet\n";
    }
  }
  return stl + "endsolid tower\n";
}

// A text FBX file with one triangle and the given up axis (0, 1, 2: X, Y, Z) and sign.
std::string fbxWithUpAxis(int axis, int sign) {
  return "; FBX 7.4.0 project file\n"
         "FBXHeaderExtension:  {\n FBXHeaderVersion: 1003\n FBXVersion: 7400\n}\n"
         "GlobalSettings:  {\n Version: 1000\n Properties70:  {\n"
         "  P: \"UpAxis\", \"int\", \"Integer\", \"\"," +
         std::to_string(axis) +
         "\n"
         "  P: \"UpAxisSign\", \"int\", \"Integer\", \"\"," +
         std::to_string(sign) +
         "\n }\n}\n"
         "Objects:  {\n"
         " Geometry: 1000, \"Geometry::tri\", \"Mesh\" {\n"
         "  Vertices: *9 {\n   a: 0,0,0,1,0,0,0,1,0\n  }\n"
         "  PolygonVertexIndex: *3 {\n   a: 0,1,-3\n  }\n"
         "  GeometryVersion: 124\n }\n"
         " Model: 2000, \"Model::tri\", \"Mesh\" {\n  Version: 232\n }\n}\n"
         "Connections:  {\n C: \"OO\",2000,0\n C: \"OO\",1000,2000\n}\n";
}

TEST(MeshScene, UpIsTheFilesUpAxis) {
  const struct {
    std::string name, text;
    Vec3 up;
  } cases[] = {
      {"y_up.obj", kWallAndTriangle, {0, 1, 0}},  // no metadata: Y
      {"tower.stl", towerStl(), {0, 0, 1}},       // STL is written Z up
      {"z_up.fbx", fbxWithUpAxis(2, 1), {0, 0, 1}},
      {"minus_z_up.fbx", fbxWithUpAxis(2, -1), {0, 0, -1}},
      {"x_up.fbx", fbxWithUpAxis(0, 1), {1, 0, 0}},
      {"y_up.fbx", fbxWithUpAxis(1, 1), {0, 1, 0}},
  };
  for (const auto& c : cases) {
    const Vec3 up = importMeshScene(writeTemporaryFile(c.name, c.text)).up;
    EXPECT_EQ(up.x, c.up.x) << c.name;
    EXPECT_EQ(up.y, c.up.y) << c.name;
    EXPECT_EQ(up.z, c.up.z) << c.name;
  }
}

// A Z-up tower is seen standing, from above: taller than wide in the picture, with the
// camera above its middle.
TEST(MeshScene, AZUpModelIsSeenStandingFromAbove) {
  const ImportedScene imported = importMeshScene(writeTemporaryFile("standing.stl", towerStl()));
  const HitExtent extent = hitExtent(automaticFrame(imported, 64, 64));
  EXPECT_GT(extent.rows, 2 * extent.columns);
  const Camera camera = imported.automaticView(1.0).at(0);
  EXPECT_GT(camera.position.z, 2 + 1.0);
  EXPECT_GT(camera.up.z, 0.5);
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
  const ImportedScene imported =
      importMeshScene(writeTemporaryFile("camera.gltf", kGltfWithCamera));
  ASSERT_TRUE(imported.camera.has_value());
  const RayCastSource source(imported.scene, CameraPath::fixed(imported.camera->forAspect(1.0)), 5,
                             5, 1.0);
  const PixelSample centre = source.frame(1).samples[2 * 5 + 2];
  ASSERT_TRUE(centre.hit);
  EXPECT_NEAR(centre.distance, 10.0f, 1e-4);
}

TEST(MeshScene, UnusableFilesAreNamedInTheError) {
  const std::string pointsOnly = writeTemporaryFile("points.obj", "v 0 0 0\nv 1 0 0\n");
  const std::string absent = temporaryPath("absent.obj");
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
