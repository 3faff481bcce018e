#include <benchmark/benchmark.h>

#include <filesystem>

#include "scene/gbuffer_file.h"
#include "settings/frame_fit.h"

namespace {

// The whole analysis behind --fit (depths, normals, shading) on a real full-HD Blender frame,
// read before the timing starts. It runs once per shot; compare BM_RealRenderLines, the
// effect's frame.
void BM_FitSettingsToBlenderFrame(benchmark::State& state) {
  const std::filesystem::path path =
      std::filesystem::path(INKRIDGE_TESTDATA_DIR) / "still_1920x1080_0001.exr";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no test data");
    return;
  }
  const inkhost::FrameSamples frame = inkhost::readGBufferFile(path.string(), 1.0);
  for (auto _ : state) {
    const inkhost::SettingsFit fit = inkhost::fitToFrame(frame, {}, {});
    benchmark::DoNotOptimize(fit.settings.depthThreshold);
  }
}
BENCHMARK(BM_FitSettingsToBlenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace
