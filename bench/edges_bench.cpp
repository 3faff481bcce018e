// The edge stages of one full-HD frame of the synthetic scene: detection, crease suppression,
// thinning and tracing, each timed on its own input as the pipeline would hand it over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "edges/chain_set.h"
#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/byte_image.h"
#include "support/host_services.h"
#include "support/synthetic_frame.h"

namespace {

using inkridge::ByteImage;
using inkridge::LineKind;

constexpr std::int32_t kWidth = 1920, kHeight = 1080;
constexpr double kDepthThreshold = 10.0;
constexpr double kCreaseAngle = 0.34906584;  // 20 degrees
constexpr std::int32_t kCreaseClearRadius = 5;
constexpr std::int32_t kMinChainLength = 5;

void detect(ByteImage& map, const inkridge::RenderJob& job) {
  map.create(kWidth + 2, kHeight + 2, 0);
  inkridge::detectEdges(map, job, kDepthThreshold, kCreaseAngle, 10.0, 1000.0, false);
}

// The edge map after each stage, made once for all benchmarks.
struct StagedMaps {
  StagedMaps() {
    inkbench::installHostServices();
    job = inktest::makeSyntheticJob(kWidth, kHeight);
    detect(detected, *job);
    detect(suppressed, *job);
    inkridge::suppressCreases(suppressed, kCreaseClearRadius);
    detect(thinned, *job);
    inkridge::suppressCreases(thinned, kCreaseClearRadius);
    inkridge::thinEdges(thinned);
  }

  std::unique_ptr<inkridge::RenderJob> job;
  ByteImage detected, suppressed, thinned;
};

const StagedMaps& stagedMaps() {
  static const StagedMaps maps;
  return maps;
}

double marks(const ByteImage& map, LineKind kind) {
  std::int64_t count = 0;
  for (std::int32_t y = 0; y < map.height; ++y) {
    const std::uint8_t* row = map.pixels + static_cast<std::size_t>(y) * map.stride;
    for (std::int32_t x = 0; x < map.width; ++x)
      count += row[3 * x + static_cast<int>(kind)] == 255;
  }
  return static_cast<double>(count);
}

// Gives `map` the bytes of `source` outside the timed region: the stage under test changes
// its input in place.
void restore(benchmark::State& state, ByteImage& map, const ByteImage& source) {
  state.PauseTiming();
  map.create(source.width, source.height, 0);
  std::memcpy(map.pixels, source.pixels, source.byteCount());
  state.ResumeTiming();
}

void BM_DetectEdges(benchmark::State& state) {
  const StagedMaps& maps = stagedMaps();
  ByteImage map;
  map.create(kWidth + 2, kHeight + 2, 0);
  for (auto _ : state) {
    // Detection only ever writes the same bytes into the same map, so one map serves all runs.
    inkridge::detectEdges(map, *maps.job, kDepthThreshold, kCreaseAngle, 10.0, 1000.0, false);
    benchmark::ClobberMemory();
  }
  state.counters["silhouette"] = marks(map, LineKind::silhouette);
  state.counters["crease"] = marks(map, LineKind::crease);
}
BENCHMARK(BM_DetectEdges)->Unit(benchmark::kMillisecond);

void BM_SuppressCreases(benchmark::State& state) {
  const StagedMaps& maps = stagedMaps();
  ByteImage map;
  for (auto _ : state) {
    restore(state, map, maps.detected);
    inkridge::suppressCreases(map, kCreaseClearRadius);
  }
  state.counters["creaseBefore"] = marks(maps.detected, LineKind::crease);
  state.counters["creaseAfter"] = marks(map, LineKind::crease);
}
BENCHMARK(BM_SuppressCreases)->Unit(benchmark::kMillisecond);

void BM_ThinEdges(benchmark::State& state) {
  const StagedMaps& maps = stagedMaps();
  ByteImage map;
  for (auto _ : state) {
    restore(state, map, maps.suppressed);
    inkridge::thinEdges(map);
  }
  state.counters["silhouetteBefore"] = marks(maps.suppressed, LineKind::silhouette);
  state.counters["silhouetteAfter"] = marks(map, LineKind::silhouette);
  state.counters["creaseBefore"] = marks(maps.suppressed, LineKind::crease);
  state.counters["creaseAfter"] = marks(map, LineKind::crease);
}
BENCHMARK(BM_ThinEdges)->Unit(benchmark::kMillisecond);

void BM_Trace(benchmark::State& state) {
  const StagedMaps& maps = stagedMaps();
  const auto kind = static_cast<LineKind>(state.range(0));
  inkridge::ChainSet chains;
  ByteImage map;
  for (auto _ : state) {
    restore(state, map, maps.thinned);
    chains.trace(map, kind, static_cast<std::int32_t>(kDepthThreshold), kMinChainLength);
  }
  std::int64_t points = 0;
  for (std::int32_t i = 0; i < chains.chainCount(); ++i) points += chains.chain(i).pointCount();
  state.counters["chains"] = chains.chainCount();
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_Trace)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
