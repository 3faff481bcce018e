#include "mesh/mesh_import.h"

#include <assimp/BaseImporter.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh/file_extension.h"
#include "mesh/mesh_file_checks.h"
#include "rays/coordinate_limits.h"

namespace inkhost {
namespace {

Vec3 toVec3(const aiVector3D& v) { return {v.x, v.y, v.z}; }

aiMatrix4x4 worldTransform(const aiNode* node) {
  aiMatrix4x4 transform;
  for (; node != nullptr; node = node->mParent) transform = node->mTransformation * transform;
  return transform;
}

// Normals go through the inverse transpose, so that scaled nodes keep them perpendicular.
aiMatrix3x3 normalTransform(const aiMatrix4x4& transform) {
  aiMatrix3x3 linear(transform);
  linear.Inverse().Transpose();
  return linear;
}

TriangleMesh convertMesh(const aiMesh& source, const aiMatrix4x4& transform,
                         std::int32_t objectId) {
  TriangleMesh mesh;
  mesh.objectId = objectId;
  mesh.positions.reserve(source.mNumVertices * 3);
  for (unsigned v = 0; v < source.mNumVertices; ++v) {
    const aiVector3D p = transform * source.mVertices[v];
    checkWithinRange(toVec3(p), kLargestVertexCoordinate,
                     "vertex " + std::to_string(v) + " of node " + std::to_string(objectId));
    mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
  }
  if (source.mNormals != nullptr) {
    const aiMatrix3x3 normalMatrix = normalTransform(transform);
    mesh.normals.reserve(source.mNumVertices * 3);
    for (unsigned v = 0; v < source.mNumVertices; ++v) {
      const Vec3 n = normalized(toVec3(normalMatrix * source.mNormals[v]));
      mesh.normals.insert(mesh.normals.end(), {static_cast<float>(n.x), static_cast<float>(n.y),
                                               static_cast<float>(n.z)});
    }
  }
  for (unsigned f = 0; f < source.mNumFaces; ++f) {
    const aiFace& face = source.mFaces[f];
    if (face.mNumIndices != 3) continue;
    mesh.indices.insert(mesh.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
  }
  return mesh;
}

void collectMeshes(const aiScene& file, const aiNode& node, std::int32_t& nodeIndex,
                   TriangleScene& scene) {
  const std::int32_t objectId = nodeIndex++;
  if (node.mNumMeshes > 0) {
    const aiMatrix4x4 transform = worldTransform(&node);
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
      scene.meshes.push_back(convertMesh(*file.mMeshes[node.mMeshes[m]], transform, objectId));
    }
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) {
    collectMeshes(file, *node.mChildren[c], nodeIndex, scene);
  }
}

// A camera the ray caster can look through: finite, within its range, looking somewhere.
void checkCamera(const FileCamera& camera) {
  checkWithinRange(camera.position, kLargestCameraCoordinate, "the file's camera");
  if (!std::isfinite(dot(camera.forward, camera.up)) || length(camera.forward) == 0 ||
      length(camera.up) == 0) {
    throw std::runtime_error("the file's camera has no usable view direction or up direction");
  }
  if (!(camera.horizontalFieldOfView < std::numbers::pi)) {
    throw std::runtime_error("the file's camera has a field of view of " +
                             std::to_string(camera.horizontalFieldOfView) +
                             " radians; a camera sees less than pi");
  }
}

FileCamera convertCamera(const aiScene& file, const aiCamera& source) {
  const aiNode* node = file.mRootNode->FindNode(source.mName);
  const aiMatrix4x4 transform = node != nullptr ? worldTransform(node) : aiMatrix4x4();
  const aiMatrix3x3 rotation(transform);
  // The camera's position is relative to its node, but some importers also copy the node's
  // own translation into it; counted twice it would move the camera away.
  aiVector3D position = source.mPosition;
  if (node != nullptr && position != aiVector3D() &&
      position == aiVector3D(node->mTransformation.a4, node->mTransformation.b4,
                             node->mTransformation.c4)) {
    position = aiVector3D();
  }
  FileCamera camera;
  camera.position = toVec3(transform * position);
  camera.forward = normalized(toVec3(rotation * source.mLookAt));
  camera.up = normalized(toVec3(rotation * source.mUp));
  // The importers of the common formats store the full horizontal angle here.
  camera.horizontalFieldOfView =
      source.mHorizontalFOV > 0 ? source.mHorizontalFOV : std::numbers::pi / 2;
  checkCamera(camera);
  return camera;
}

// Up in the file's world: the up axis (0, 1, 2 for X, Y, Z) and its sign, where the
// importer read them from the file.
std::optional<Vec3> upAxisFromMetadata(const aiScene& file) {
  for (const aiMetadata* metadata : {file.mMetaData, file.mRootNode->mMetaData}) {
    std::int32_t axis = 0, sign = 1;
    if (metadata == nullptr || !metadata->Get("UpAxis", axis) || axis < 0 || axis > 2) continue;
    metadata->Get("UpAxisSign", sign);
    Vec3 up;
    (axis == 0 ? up.x : axis == 1 ? up.y : up.z) = sign < 0 ? -1.0 : 1.0;
    return up;
  }
  return std::nullopt;
}

Vec3 upAxis(const aiScene& file, const std::string& path) {
  if (const std::optional<Vec3> up = upAxisFromMetadata(file)) return *up;
  return hasExtension(path, ".stl") ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
}

// A face without vertices (a PLY face list can give one a count of 0) marks its mesh as
// holding polygons; the importer's triangulation then finds none to split and aborts the
// program when the other faces are triangles, lines or points.
void checkFacesHaveVertices(const aiScene& file, const std::string& path) {
  for (unsigned m = 0; m < file.mNumMeshes; ++m) {
    const aiMesh& mesh = *file.mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      if (mesh.mFaces[f].mNumIndices == 0) {
        throw std::runtime_error(path + ": face " + std::to_string(f) + " of mesh " +
                                 std::to_string(m) + " lists no vertices");
      }
    }
  }
}

std::runtime_error readError(const std::string& path, const Assimp::Importer& importer) {
  const std::string reason = importer.GetErrorString();
  // Points and lines alone: validation finds meshes without faces, or the sorting step drops
  // them and finds nothing left.
  if (reason.find("contains no faces") != std::string::npos ||
      reason.ends_with("No meshes remaining")) {
    return std::runtime_error(
        path + ": the scene has no triangles to draw (points and lines are not drawn)");
  }
  return std::runtime_error(path + ": cannot read the mesh scene: " + reason);
}

// Where several readers take the file's extension (.gltf, .glb, .xml) and none of them
// recognises its content, the importer hands the file to every reader it has, by content:
// formats the file's name does not ask for, whose readers have failed on damaged files
// (reading past their buffers, reserving terabytes). Such a file is refused instead.
void checkContentMatchesExtension(const std::string& path, Assimp::Importer& importer) {
  std::vector<Assimp::BaseImporter*> readers;
  for (std::size_t r = 0; r < importer.GetImporterCount(); ++r) {
    std::set<std::string> extensions;
    importer.GetImporter(r)->GetExtensionList(extensions);
    if (std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
          return hasExtension(path, "." + extension);
        })) {
      readers.push_back(importer.GetImporter(r));
    }
  }
  if (readers.size() < 2) return;
  if (std::none_of(readers.begin(), readers.end(), [&](const Assimp::BaseImporter* reader) {
        return reader->CanRead(path, importer.GetIOHandler(), true);
      })) {
    const std::size_t dot = path.find_last_of('.');
    throw std::runtime_error(path + ": its content is not that of a " + path.substr(dot) + " file");
  }
}

// The file as the importer reads it, in triangles. Validation runs first: the other steps
// trust the importer's indices, and a face that names a vertex the mesh does not have would
// take them outside their arrays. The faces are checked before the steps that take them apart.
const aiScene& readTriangles(const std::string& path, Assimp::Importer& importer) {
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                              aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  checkContentMatchesExtension(path, importer);
  const aiScene* file = importer.ReadFile(path, aiProcess_ValidateDataStructure);
  if (file == nullptr || file->mRootNode == nullptr) throw readError(path, importer);
  checkFacesHaveVertices(*file, path);
  file = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_SortByPType |
                                      aiProcess_JoinIdenticalVertices);
  if (file == nullptr) throw readError(path, importer);
  return *file;
}

}  // namespace

OrbitView ImportedScene::automaticView(double aspect) const {
  return threeQuarterView(scene.boundingSphere(), up, aspect);
}

Camera FileCamera::forAspect(double aspect) const {
  return lookAt(position, position + forward, up,
                verticalFieldOfView(horizontalFieldOfView * 0.5, aspect));
}

ImportedScene importMeshScene(const std::string& path) {
  checkMeshFileBeforeImport(path);
  Assimp::Importer importer;
  const aiScene& file = readTriangles(path, importer);
  ImportedScene imported;
  try {
    std::int32_t nodeIndex = 0;
    collectMeshes(file, *file.mRootNode, nodeIndex, imported.scene);
    if (file.mNumCameras > 0) imported.camera = convertCamera(file, *file.mCameras[0]);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
  if (!imported.scene.hasTriangles()) {
    throw std::runtime_error(path + ": the scene holds no triangles");
  }
  imported.up = upAxis(file, path);
  return imported;
}

bool isMeshFileName(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  Assimp::Importer importer;
  return importer.IsExtensionSupported(path.substr(dot));
}

}  // namespace inkhost
