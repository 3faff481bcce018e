#include "rays/ray_caster.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "process/reading_threads.h"

namespace inkhost {
namespace {

void checkIndices(const TriangleMesh& mesh) {
  const std::size_t vertices = mesh.vertexCount();
  for (std::uint32_t index : mesh.indices) {
    if (index >= vertices) {
      throw std::runtime_error("mesh " + std::to_string(mesh.objectId) +
                               " refers to a vertex it does not have");
    }
  }
  if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) {
    throw std::runtime_error("mesh " + std::to_string(mesh.objectId) +
                             " has normals for some vertices only");
  }
}

void attachMesh(RTCDevice device, RTCScene scene, const TriangleMesh& mesh, unsigned id) {
  RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  if (geometry == nullptr) throw std::runtime_error("the ray tracer refused a mesh");
  auto* positions = static_cast<float*>(
      rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                              3 * sizeof(float), mesh.vertexCount()));
  auto* indices = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                              3 * sizeof(unsigned), mesh.triangleCount()));
  if (positions == nullptr || indices == nullptr) {
    rtcReleaseGeometry(geometry);
    throw std::runtime_error("the ray tracer has no memory for a mesh");
  }
  std::memcpy(positions, mesh.positions.data(), mesh.positions.size() * sizeof(float));
  std::memcpy(indices, mesh.indices.data(), mesh.indices.size() * sizeof(unsigned));
  rtcCommitGeometry(geometry);
  rtcAttachGeometryByID(scene, geometry, id);
  rtcReleaseGeometry(geometry);
}

Vec3 vertexNormal(const std::vector<float>& normals, std::uint32_t vertex) {
  return {normals[vertex * 3], normals[vertex * 3 + 1], normals[vertex * 3 + 2]};
}

// Grey from a light over the viewer's left shoulder, so that every view is lit the same way.
std::uint8_t shade(Vec3 normal, const Camera& camera, Vec3 rayDirection) {
  if (dot(normal, rayDirection) > 0) normal = normal * -1.0;
  const Vec3 right = cross(camera.forward, camera.up);
  const Vec3 light = normalized(right * -0.45 + camera.up * 0.6 - camera.forward * 0.65);
  const double grey = 0.22 + 0.7 * std::max(0.0, dot(normal, light));
  return static_cast<std::uint8_t>(std::trunc(std::clamp(grey, 0.0, 1.0) * 255 + 0.5));
}

}  // namespace

void RayCaster::DeviceRelease::operator()(RTCDeviceTy* device) const { rtcReleaseDevice(device); }
void RayCaster::SceneRelease::operator()(RTCSceneTy* scene) const { rtcReleaseScene(scene); }

RayCaster::RayCaster(const TriangleScene& scene) {
  device_.reset(rtcNewDevice(nullptr));
  if (!device_) throw std::runtime_error("the ray tracer could not be started");
  scene_.reset(rtcNewScene(device_.get()));
  if (!scene_) throw std::runtime_error("the ray tracer could not make a scene");
  // The fast intersection test lets a ray slip through the shared edge of two triangles now
  // and then; each such pixel sees what lies behind and is drawn as a small ring.
  rtcSetSceneFlags(scene_.get(), RTC_SCENE_FLAG_ROBUST);
  for (const TriangleMesh& mesh : scene.meshes) {
    if (mesh.triangleCount() == 0) continue;
    checkIndices(mesh);
    attachMesh(device_.get(), scene_.get(), mesh, static_cast<unsigned>(surfaces_.size()));
    surfaces_.push_back({mesh.objectId, mesh.normals, mesh.indices});
  }
  rtcCommitScene(scene_.get());
  if (rtcGetDeviceError(device_.get()) != RTC_ERROR_NONE) {
    throw std::runtime_error("the ray tracer could not build the scene");
  }
}

RayCaster::~RayCaster() = default;

FrameSamples RayCaster::render(const Camera& camera, std::int32_t width, std::int32_t height,
                               double depthScale) const {
  FrameSamples frame;
  frame.width = width;
  frame.height = height;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  frame.samples.resize(pixels);
  frame.rgba.assign(pixels * 4, 0);
  // Every pixel's ray is its own: the rows are cast side by side, in blocks taken in turn,
  // and give the same samples on any number of threads.
  constexpr std::int32_t kBlockRows = 8;
  const std::int32_t blocks = (height + kBlockRows - 1) / kBlockRows;
  const auto threads = static_cast<std::int32_t>(std::min(threadsPerRead(), std::max(blocks, 1)));
  const auto castBlocks = [&](std::int32_t thread) {
    for (std::int32_t block = thread; block < blocks; block += threads) {
      const std::int32_t end = std::min(height, (block + 1) * kBlockRows);
      for (std::int32_t y = block * kBlockRows; y < end; ++y) castRow(camera, y, depthScale, frame);
    }
  };
  {
    std::vector<std::jthread> helpers;  // joined before the frame is handed back
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (std::int32_t thread = 1; thread < threads; ++thread)
      helpers.emplace_back(castBlocks, thread);
    castBlocks(0);
  }
  return frame;
}

void RayCaster::castRow(const Camera& camera, std::int32_t y, double depthScale,
                        FrameSamples& frame) const {
  const std::int32_t width = frame.width, height = frame.height;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  for (std::int32_t x = 0; x < width; ++x) {
    const Vec3 direction = camera.rayDirection(x, y, width, height);
    RTCRayHit query{};
    query.ray.org_x = static_cast<float>(camera.position.x);
    query.ray.org_y = static_cast<float>(camera.position.y);
    query.ray.org_z = static_cast<float>(camera.position.z);
    query.ray.dir_x = static_cast<float>(direction.x);
    query.ray.dir_y = static_cast<float>(direction.y);
    query.ray.dir_z = static_cast<float>(direction.z);
    query.ray.tnear = 0;
    query.ray.tfar = std::numeric_limits<float>::infinity();
    query.ray.mask = ~0u;
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene_.get(), &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) continue;

    const Surface& surface = surfaces_[query.hit.geomID];
    Vec3 normal;
    if (surface.normals.empty()) {
      // A flat face is seen from the camera's side whatever its winding, so that open
      // meshes with mixed windings show no creases that are not there.
      normal = normalized(Vec3{query.hit.Ng_x, query.hit.Ng_y, query.hit.Ng_z});
      if (dot(normal, direction) > 0) normal = normal * -1.0;
    } else {
      const std::uint32_t* corner = &surface.indices[query.hit.primID * 3];
      const double u = query.hit.u, v = query.hit.v;
      normal = normalized(vertexNormal(surface.normals, corner[0]) * (1.0 - u - v) +
                          vertexNormal(surface.normals, corner[1]) * u +
                          vertexNormal(surface.normals, corner[2]) * v);
    }

    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    PixelSample& sample = frame.samples[i];
    sample.hit = true;
    sample.objectId = surface.objectId;
    sample.distance = static_cast<float>(static_cast<double>(query.ray.tfar) * depthScale);
    sample.normal[0] = static_cast<float>(normal.x);
    sample.normal[1] = static_cast<float>(normal.y);
    sample.normal[2] = static_cast<float>(normal.z);
    const std::uint8_t grey = shade(normal, camera, direction);
    std::uint8_t* pixel = &frame.rgba[i * 4];
    pixel[0] = pixel[1] = pixel[2] = grey;
    pixel[3] = 255;
  }
}

}  // namespace inkhost
