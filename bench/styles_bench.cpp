#include <benchmark/benchmark.h>

#include <cstring>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/byte_image.h"
#include "styles/style_registry.h"
#include "support/synthetic_frame.h"

namespace {

using namespace inkridge;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// Both line kinds' strokes of the synthetic full-HD frame, made once by the real stages with
// the default settings.
struct FrameStrokes {
  StrokeSet silhouettes;
  StrokeSet creases;
};

const FrameStrokes& frameStrokes() {
  static const FrameStrokes* strokes = [] {
    const auto job = inkbench::makeSyntheticJob(kWidth, kHeight);
    ByteImage edgeMap;
    edgeMap.create(kWidth + 2, kHeight + 2, 0);
    detectEdges(edgeMap, *job, 10, 0.34906584f, 10, 1000, false);
    suppressCreases(edgeMap, 5);
    thinEdges(edgeMap);
    auto* made = new FrameStrokes;
    ChainSet chains;
    chains.trace(edgeMap, LineKind::silhouette, 10, 5);
    made->silhouettes.build(chains, 1);
    chains.trace(edgeMap, LineKind::crease, 10, 5);
    made->creases.build(chains, 1);
    return made;
  }();
  return *strokes;
}

// One style with its default parameters drawing both line kinds of the frame, as a frame does.
void BM_StyleDraw(benchmark::State& state) {
  const FrameStrokes& strokes = frameStrokes();
  const StrokeStyle& style = *styleAt(static_cast<std::int32_t>(state.range(0)));
  const HostArray<double> values = style.cellsToValues(style.defaultCells().data());
  ByteImage lineImage;
  lineImage.create(kWidth, kHeight, 255);
  for (auto _ : state) {
    std::memset(lineImage.pixels, 255, lineImage.byteCount());
    style.draw(strokes.silhouettes, lineImage, values.data(), 1, 72, 2.2);
    style.draw(strokes.creases, lineImage, values.data(), 1, 72, 2.2);
    benchmark::DoNotOptimize(lineImage.pixels);
  }
  const HostString name = style.name();
  state.SetLabel(std::string(name.data(), name.size()));
}
BENCHMARK(BM_StyleDraw)->DenseRange(0, kStyleCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
