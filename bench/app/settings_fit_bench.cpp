#include <benchmark/benchmark.h>

#include <filesystem>

#include "fit/frame_fit.h"
#include "gbuffer/gbuffer_file.h"
#include "render/mapped_source.h"

namespace {

// The real full-HD Blender frame, read before the timing starts.
bool readStill(benchmark::State& state, inkhost::FrameSamples& frame) {
  const std::filesystem::path path =
      std::filesystem::path(INKRIDGE_TESTDATA_DIR) / "still_1920x1080_0001.exr";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no test data");
    return false;
  }
  frame = inkhost::readGBufferFile(path.string(), 1.0);
  return true;
}

// The whole analysis behind --fit (depths, normals, shading) on a real full-HD Blender frame,
// read before the timing starts. It runs once per shot; compare BM_RealRenderLines, the
// effect's frame.
void BM_FitSettingsToBlenderFrame(benchmark::State& state) {
  inkhost::FrameSamples frame;
  if (!readStill(state, frame)) return;
  for (auto _ : state) {
    const inkhost::SettingsFit fit = inkhost::fitToFrame(frame, {}, {});
    benchmark::DoNotOptimize(fit.settings.depthThreshold);
  }
}
BENCHMARK(BM_FitSettingsToBlenderFrame)->Unit(benchmark::kMillisecond);

// The still's monkey (object 4) as a softened object: the fit surveys the normals again as the
// effect will see them, eased toward the monkey's facing in the frame.
constexpr std::int32_t kStillMonkey = 4;

void BM_FitSettingsEasingAnObject(benchmark::State& state) {
  inkhost::FrameSamples frame;
  if (!readStill(state, frame)) return;
  inkhost::SettingsModel user;
  user.softenedObjects = {kStillMonkey};
  for (auto _ : state) {
    const inkhost::SettingsFit fit = inkhost::fitToFrame(frame, user, {"softenedObjects"});
    benchmark::DoNotOptimize(fit.settings.creaseAngle);
  }
}
BENCHMARK(BM_FitSettingsEasingAnObject)->Unit(benchmark::kMillisecond);

// What the host's mapping of the samples costs in each frame that it renders with --fit: the
// logarithmic depth mapping alone (0), and with the monkey eased (1).
void BM_MapSamplesOfBlenderFrame(benchmark::State& state) {
  inkhost::FrameSamples frame;
  if (!readStill(state, frame)) return;
  inkhost::SampleMapping mapping{{inkhost::DepthMapping::Kind::logarithmic, 600, 3}, {}, {}};
  if (state.range(0) == 1) mapping.softenedObjects = {kStillMonkey};
  for (auto _ : state) {
    state.PauseTiming();
    inkhost::FrameSamples mapped = frame;
    state.ResumeTiming();
    mapping.apply(mapped);
    benchmark::DoNotOptimize(mapped.samples.data());
  }
}
BENCHMARK(BM_MapSamplesOfBlenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
