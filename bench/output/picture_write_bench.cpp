// Writing a full-HD drawing as the render command writes it: encoded, synced and renamed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "frame/render_job.h"
#include "output/picture_files.h"
#include "pipeline/render_lines.h"
#include "settings/effect_settings.h"
#include "support/default_settings.h"
#include "support/host_services.h"
#include "support/synthetic_frame.h"

namespace {

// The synthetic scene drawn with the default settings: a picture as a render leaves it.
std::vector<std::uint8_t> fullHdDrawing() {
  inkbench::installHostServices();
  const auto job = inktest::makeSyntheticJob(1920, 1080);
  inkridge::EffectSettings settings;
  inktest::fillDefaultSettings(settings);
  inkridge::renderLines(*job, settings, 0, nullptr);
  return {job->colourRows.data(), job->colourRows.data() + job->colourRows.size()};
}

void BM_WritePicture(benchmark::State& state, const char* extension) {
  const auto drawing = fullHdDrawing();
  const auto path =
      std::filesystem::temp_directory_path() / (std::string("inkridge_bench_picture.") + extension);
  for (auto _ : state) inkhost::writeImage(path.string(), 1920, 1080, drawing);
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_WritePicture, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePicture, exr, "exr")->Unit(benchmark::kMillisecond);

}  // namespace
