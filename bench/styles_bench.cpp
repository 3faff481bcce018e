#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/byte_image.h"
#include "styles/style_registry.h"
#include "support/host_services.h"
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
    inkbench::installHostServices();
    const auto job = inktest::makeSyntheticJob(kWidth, kHeight);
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

// Each style with its parameters at the ends of their ranges that cost most (every maximum,
// and the shortest wavelength), drawing one short stroke: the most work values stored in a
// settings container can ask for, since drawing pulls every value into its range.
void BM_StyleDrawAtTheRangesEnds(benchmark::State& state) {
  inkbench::installHostServices();
  const auto index = static_cast<std::int32_t>(state.range(0));
  const StrokeStyle& style = *styleAt(index);
  HostArray<double> values = style.cellsToValues(style.defaultCells().data());
  for (std::int32_t i = 0; i < style.parameterCount(); ++i) values[i] = style.parameterMaximum(i);
  if (index == settings_table::kWiggleLines) {
    values[settings_table::wiggle_lines::kWavelength] =
        style.parameterMinimum(settings_table::wiggle_lines::kWavelength);
  }
  StrokeSet strokes;
  strokes.width = 320;
  strokes.height = 240;
  auto curve = std::make_unique<StrokeCurve>();
  const double x[4] = {150, 152, 154, 156}, y[4] = {120, 121, 122, 123};
  const double depth[4] = {255, 255, 255, 255};
  curve->appendSegment(BezierSegment(x, y, depth));
  strokes.append(std::move(curve));
  ByteImage lineImage;
  lineImage.create(320, 240, 255);
  for (auto _ : state) {
    std::memset(lineImage.pixels, 255, lineImage.byteCount());
    style.draw(strokes, lineImage, values.data(), 1, 72, 2.2);
    benchmark::DoNotOptimize(lineImage.pixels);
  }
  const HostString name = style.name();
  state.SetLabel(std::string(name.data(), name.size()));
}
BENCHMARK(BM_StyleDrawAtTheRangesEnds)
    ->DenseRange(0, kStyleCount - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
