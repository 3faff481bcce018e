// Reading the real Blender still as the render command does, a band at a time, with the
// decoding threads that one reader among 1, 2, 4 or 8 at once gets.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "gbuffer/gbuffer_file.h"
#include "process/reading_threads.h"

namespace {

// Takes the bands and keeps nothing, as the effect's sample callback leaves the host nothing.
class DiscardedRows : public inkhost::FrameRows {
 public:
  void rows(std::int32_t, std::span<inkhost::PixelSample> samples,
            std::span<const std::uint8_t>) override {
    benchmark::DoNotOptimize(samples.data());
  }
};

void BM_RealRead(benchmark::State& state) {
  const auto path = std::filesystem::path(INKRIDGE_TESTDATA_DIR) / "still_1920x1080_0001.exr";
  inkhost::setConcurrentReads(static_cast<std::size_t>(state.range(0)));
  DiscardedRows rows;
  for (auto _ : state) inkhost::GBufferFile(path.string()).read(100.0, rows);
  inkhost::setConcurrentReads(1);
}
BENCHMARK(BM_RealRead)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
