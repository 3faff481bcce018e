// Mesh scenes from files (OBJ, glTF/GLB, PLY, STL, FBX and whatever else the importer reads):
// every triangle in world space, each mesh node's triangles under the node's index.
#pragma once

#include <optional>
#include <string>

#include "scene/camera.h"
#include "scene/triangle_scene.h"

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
};

// Node indices count every node of the file's hierarchy, depth first from the root (0).
// Throws std::runtime_error naming the file when it cannot be read or holds no triangles.
ImportedScene importMeshScene(const std::string& path);

// Whether a file name's extension is one the mesh importer reads.
bool isMeshFileName(const std::string& path);

}  // namespace inkhost
