// Mesh scenes from files (OBJ, glTF/GLB, PLY, STL, FBX and whatever else the importer reads):
// every triangle in world space, each mesh node's triangles under the node's index.
#pragma once

#include <optional>
#include <string>

#include "rays/camera.h"
#include "rays/triangle_scene.h"

namespace inkhost {

// A camera as a file describes it: the picture's aspect ratio is known only at rendering.
struct FileCamera {
  Vec3 position;
  Vec3 forward;
  Vec3 up;
  double horizontalFieldOfView = 0;  // full angle, radians

  Camera forAspect(double aspect) const;
};

struct ImportedScene {
  TriangleScene scene;
  std::optional<FileCamera> camera;  // the file's first camera, if it has one
  Vec3 up{0, 1, 0};                  // unit: the axis pointing up in the file's world

  // The view that circles the scene when the file has no camera.
  OrbitView automaticView(double aspect) const;
};

// Node indices count every node of the file's hierarchy, depth first from the root (0).
// The up axis is the file's own where its metadata gives one, +Z for STL (written Z up by
// the printing and modelling tools that make it), else +Y.
// Throws std::runtime_error naming the file when it cannot be read, has a face without
// vertices, holds no triangles, or places a vertex or its camera beyond what the ray caster
// takes.
ImportedScene importMeshScene(const std::string& path);

// Whether a file name's extension is one the mesh importer reads.
bool isMeshFileName(const std::string& path);

}  // namespace inkhost
