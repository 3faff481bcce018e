#include <benchmark/benchmark.h>

#include "frame/byte_image.h"
#include "support/host_services.h"

namespace {

// Creating the edge map of a full-HD frame: the first thing every frame does.
void BM_CreateEdgeMap(benchmark::State& state) {
  inkbench::installHostServices();
  for (auto _ : state) {
    inkridge::ByteImage map;
    map.create(1922, 1082, 0);
    benchmark::DoNotOptimize(map.pixels);
  }
}
BENCHMARK(BM_CreateEdgeMap)->Unit(benchmark::kMicrosecond);

}  // namespace
