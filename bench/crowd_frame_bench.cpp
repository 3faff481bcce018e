// A dense frame: forty primitives of every kind crowded on a ground, flat-sided and smooth, in
// front of and behind each other, ray cast at 1920x1080 in centimetres, so that the settings
// of a new effect instance suit it. It has many more lines than the real still. The scene is
// built and cast once, before any timing, and is the same on every run and build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "rays/camera.h"
#include "rays/primitive_meshes.h"
#include "rays/ray_caster.h"
#include "settings/effect_settings.h"
#include "support/default_settings.h"
#include "support/host_services.h"
#include "support/sampled_job.h"
#include "support/warm_frames.h"

namespace {

using namespace inkridge;

constexpr int kObjectCount = 40;
constexpr std::int32_t kWidth = 1920, kHeight = 1080;

// Uniform in [low, high) from a generator whose every output the standard fixes (its
// distributions are not fixed), so that the crowd is the same everywhere.
double uniform(std::minstd_rand& random, double low, double high) {
  const double unit = static_cast<double>(random() - std::minstd_rand::min()) /
                      (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1);
  return low + (high - low) * unit;
}

struct Footprint {
  double x, z, size;
};

constexpr int kKindCount = 9;

// One primitive of the given kind, `size` across its half, standing on the ground.
inkhost::TriangleMesh primitive(int kind, std::int32_t id, const Footprint& at, double yaw) {
  const double s = at.size;
  const auto on = [&](double height) { return inkhost::Placement{{at.x, height, at.z}, yaw}; };
  switch (kind) {
    case 0:
      return inkhost::box(id, on(s), {s, s, s});
    case 1:
      return inkhost::prism(id, on(0), s, 2 * s, 6);
    case 2:
      return inkhost::prism(id, on(0), s, 2 * s, 9);
    case 3:
      return inkhost::facetedSphere(id, on(s), s, 12, 6);
    case 4:
      return inkhost::sphere(id, on(s), s);
    case 5:
      return inkhost::cylinder(id, on(0), s, 2 * s);
    case 6:
      return inkhost::cone(id, on(0), s, 2 * s);
    case 7:
      return inkhost::torus(id, on(0.35 * s), s, 0.35 * s);
    default:
      return inkhost::facetedSphere(id, on(s), s, 10, 5);
  }
}

// Forty primitives on a square of eight metres, none touching another: a box's corners reach
// out to 1.42 times its half size.
inkhost::TriangleScene crowdScene() {
  inkhost::TriangleScene scene;
  scene.meshes.push_back(inkhost::ground(1, 1000));
  std::minstd_rand random(7);
  std::vector<Footprint> placed;
  while (static_cast<int>(placed.size()) < kObjectCount) {
    const Footprint at{uniform(random, -400, 400), uniform(random, -400, 400),
                       uniform(random, 20, 70)};
    bool clear = true;
    for (const Footprint& other : placed)
      clear =
          clear && std::hypot(at.x - other.x, at.z - other.z) >= 1.42 * (at.size + other.size) + 5;
    if (!clear) continue;
    placed.push_back(at);
    const int kind = static_cast<int>(uniform(random, 0, kKindCount));
    const double yaw = uniform(random, 0, std::numbers::pi);
    scene.meshes.push_back(primitive(kind, static_cast<std::int32_t>(placed.size()) + 1, at, yaw));
  }
  return scene;
}

std::unique_ptr<RenderJob> crowdJob() {
  inkbench::installHostServices();
  const inkhost::RayCaster caster(crowdScene());
  const double aspect = static_cast<double>(kWidth) / kHeight;
  const inkhost::Camera camera = inkhost::lookAt({520, 420, 520}, {0, 0, 0}, {0, 1, 0},
                                                 inkhost::verticalFieldOfView(0.475, aspect));
  return inktest::jobFromSamples(caster.render(camera, kWidth, kHeight, 1.0));
}

RenderJob& crowdFrame() {
  static RenderJob* const job = crowdJob().release();  // kept to the end, as the real frame
  return *job;
}

// The whole frame closing, warm, with the settings of a new effect instance.
void BM_CrowdRenderLines(benchmark::State& state) {
  RenderJob& job = crowdFrame();  // installs the host's services, which the settings need
  EffectSettings settings;
  inktest::fillDefaultSettings(settings);
  inkbench::renderWarmFrames(state, job, settings);
}
BENCHMARK(BM_CrowdRenderLines)->Unit(benchmark::kMillisecond);

}  // namespace
