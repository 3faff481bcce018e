// Casts one ray per pixel into a triangle scene and reports what each ray saw, together
// with a plain grey rendering of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rays/camera.h"
#include "rays/triangle_scene.h"
#include "render/frame_source.h"

struct RTCDeviceTy;
struct RTCSceneTy;

namespace inkhost {

class RayCaster {
 public:
  // Builds the acceleration structure; throws std::runtime_error when the ray-tracing
  // device cannot be had or a mesh refers to vertices it does not have.
  explicit RayCaster(const TriangleScene& scene);
  ~RayCaster();
  RayCaster(const RayCaster&) = delete;
  RayCaster& operator=(const RayCaster&) = delete;

  // Every distance is the hit distance from the camera times depthScale. Safe to call from
  // several threads at once; each call casts its rows on threadsPerRead() threads.
  FrameSamples render(const Camera& camera, std::int32_t width, std::int32_t height,
                      double depthScale) const;

 private:
  // Casts the rays of row y into the frame's samples and picture.
  void castRow(const Camera& camera, std::int32_t y, double depthScale, FrameSamples& frame) const;

  struct Surface {
    std::int32_t objectId = 0;
    std::vector<float> normals;  // per vertex, or empty
    std::vector<std::uint32_t> indices;
  };

  struct DeviceRelease {
    void operator()(RTCDeviceTy* device) const;
  };
  struct SceneRelease {
    void operator()(RTCSceneTy* scene) const;
  };

  std::unique_ptr<RTCDeviceTy, DeviceRelease> device_;
  std::unique_ptr<RTCSceneTy, SceneRelease> scene_;
  std::vector<Surface> surfaces_;  // indexed by the ray tracer's geometry id
};

}  // namespace inkhost
