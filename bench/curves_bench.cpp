#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "support/host_services.h"

namespace {

using inkridge::ChainPoint;
using inkridge::ChainSet;
using inkridge::EdgeChain;

// Pixel paths shaped like traced chains: 8-connected integer steps along the outlines of the
// synthetic frame's spheres and pyramids (same centres and sizes as the synthetic scene), cut
// into chains of tens to hundreds of points as depth breaks would cut them.
class ChainBuilder {
 public:
  explicit ChainBuilder(ChainSet& set) : set_(set) {}

  // Walks from the current end to (x, y) in unit steps, diagonal first.
  void lineTo(std::int32_t x, std::int32_t y, std::int32_t depth) {
    if (path_.empty()) {
      path_.push_back({x, y, depth});
      return;
    }
    for (ChainPoint p = path_.back(); p.x != x || p.y != y;) {
      p.x += (x > p.x) - (x < p.x);
      p.y += (y > p.y) - (y < p.y);
      p.depth = depth;
      path_.push_back(p);
    }
  }

  // Ends the path and cuts it into chains of varying length.
  void finish() {
    static const std::size_t lengths[] = {180, 45, 120, 260, 70, 30, 150, 95};
    std::size_t start = 0;
    while (start < path_.size()) {
      const std::size_t length = std::min(lengths[cut_++ % 8], path_.size() - start);
      auto chain = std::make_unique<EdgeChain>();
      for (std::size_t i = start; i < start + length; ++i) chain->append(path_[i]);
      if (chain->pointCount() >= 5) set_.append(std::move(chain));
      start += length;
    }
    path_.clear();
  }

 private:
  ChainSet& set_;
  std::vector<ChainPoint> path_;
  std::size_t cut_ = 0;
};

std::int32_t depthValue(double distance) {
  return static_cast<std::int32_t>(std::clamp(255.0 * (1000.0 - distance) / 990.0, 0.0, 255.0));
}

void circle(ChainBuilder& builder, double cx, double cy, double radius, double distance) {
  const int steps = static_cast<int>(radius * 8);
  for (int i = 0; i <= steps; ++i) {
    const double angle = 6.283185307179586 * i / steps;
    const double depthWobble = 8 * std::sin(3 * angle);
    builder.lineTo(static_cast<std::int32_t>(std::lround(cx + radius * std::cos(angle))),
                   static_cast<std::int32_t>(std::lround(cy + radius * std::sin(angle))),
                   depthValue(distance - radius + depthWobble));
  }
  builder.finish();
}

struct SyntheticChains {
  ChainSet silhouettes;
  ChainSet creases;
};

std::unique_ptr<SyntheticChains> makeSyntheticChains() {
  inkbench::installHostServices();
  auto chains = std::make_unique<SyntheticChains>();
  for (ChainSet* set : {&chains->silhouettes, &chains->creases}) {
    set->width = 1920;
    set->height = 1080;
  }
  ChainBuilder silhouettes(chains->silhouettes);
  ChainBuilder creases(chains->creases);

  // The horizon of the ground.
  silhouettes.lineTo(0, 120, depthValue(1880));
  silhouettes.lineTo(1919, 120, depthValue(1880));
  silhouettes.finish();

  struct Sphere {
    double cx, cy, radius, distance;
  };
  const Sphere spheres[] = {
      {300, 300, 150, 600}, {700, 450, 220, 700}, {1100, 300, 120, 500}, {1500, 500, 260, 800},
      {400, 800, 180, 450}, {900, 850, 90, 400},  {1300, 850, 140, 550}, {1750, 200, 100, 650},
  };
  for (const Sphere& s : spheres) circle(silhouettes, s.cx, s.cy, s.radius, s.distance);

  struct Pyramid {
    std::int32_t cx, cy, half;
    double distance;
  };
  const Pyramid pyramids[] = {
      {600, 200, 110, 520}, {1200, 600, 160, 480}, {1650, 850, 130, 420}, {200, 550, 90, 610}};
  for (const Pyramid& p : pyramids) {
    const std::int32_t depth = depthValue(p.distance);
    silhouettes.lineTo(p.cx - p.half, p.cy - p.half, depth);
    silhouettes.lineTo(p.cx + p.half, p.cy - p.half, depth);
    silhouettes.lineTo(p.cx + p.half, p.cy + p.half, depth);
    silhouettes.lineTo(p.cx - p.half, p.cy + p.half, depth);
    silhouettes.lineTo(p.cx - p.half, p.cy - p.half, depth);
    silhouettes.finish();
    for (const std::int32_t dx : {-1, 1}) {
      for (const std::int32_t dy : {-1, 1}) {
        creases.lineTo(p.cx + dx * p.half, p.cy + dy * p.half, depth);
        creases.lineTo(p.cx, p.cy, depth + 20);
        creases.finish();
      }
    }
  }
  return chains;
}

std::int64_t pointCount(const ChainSet& set) {
  std::int64_t points = 0;
  for (std::int32_t i = 0; i < set.chainCount(); ++i) points += set.chain(i).pointCount();
  return points;
}

std::int64_t segmentCount(const inkridge::StrokeSet& set) {
  std::int64_t segments = 0;
  for (std::int32_t i = 0; i < set.curveCount(); ++i) segments += set.curve(i).segmentCount();
  return segments;
}

// Both stroke sets of a frame, fitted with the default tolerance, as the pipeline does.
void BM_BuildStrokeSets(benchmark::State& state) {
  const auto chains = makeSyntheticChains();
  std::int64_t segments = 0;
  for (auto _ : state) {
    inkridge::StrokeSet silhouettes, creases;
    silhouettes.build(chains->silhouettes, 1.0);
    creases.build(chains->creases, 1.0);
    segments = segmentCount(silhouettes) + segmentCount(creases);
    benchmark::DoNotOptimize(segments);
  }
  state.counters["chains"] = chains->silhouettes.chainCount() + chains->creases.chainCount();
  state.counters["points"] =
      static_cast<double>(pointCount(chains->silhouettes) + pointCount(chains->creases));
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_BuildStrokeSets)->Unit(benchmark::kMillisecond);

// Smoothing and straight segments alone, without simplifying, to show how the time splits.
void BM_BuildCurvesWithoutSimplifying(benchmark::State& state) {
  const auto chains = makeSyntheticChains();
  for (auto _ : state) {
    for (const ChainSet* set : {&chains->silhouettes, &chains->creases}) {
      for (std::int32_t i = 0; i < set->chainCount(); ++i) {
        inkridge::StrokeCurve curve;
        curve.buildFromChain(set->chain(i));
        benchmark::DoNotOptimize(curve.segmentCount());
      }
    }
  }
}
BENCHMARK(BM_BuildCurvesWithoutSimplifying)->Unit(benchmark::kMillisecond);

}  // namespace
