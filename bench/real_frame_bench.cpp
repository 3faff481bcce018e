// Every stage of the pipeline on the 1920x1080 Blender still of the shared test data (depth
// in metres, so scaled by 100, and the settings of a new effect instance), each timed on the
// input the stage before it handed over. The file is read once, before any timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/byte_image.h"
#include "frame/saturating_trunc.h"
#include "pipeline/compositing.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"
#include "support/default_settings.h"
#include "support/gbuffer_job.h"
#include "support/host_services.h"
#include "support/warm_frames.h"

namespace {

using namespace inkridge;

constexpr double kGamma = 2.2;
constexpr double kResolution = 72.0;

struct RealFrame {
  RealFrame() {
    inkbench::installHostServices();
    job = inktest::jobFromGBufferFile(
        std::string(INKRIDGE_TESTDATA_DIR) + "/still_1920x1080_0001.exr", 100.0);
    inktest::fillDefaultSettings(settings);
    emptyMap.create(static_cast<std::uint16_t>(job->width + 2),
                    static_cast<std::uint16_t>(job->height + 2), 0);
    detected = std::make_unique<ByteImage>(emptyMap);
    detect(*detected);
    suppressed = std::make_unique<ByteImage>(*detected);
    suppressCreases(*suppressed, saturatingTrunc(settings.creaseClearRadius));
    thinned = std::make_unique<ByteImage>(*suppressed);
    thinEdges(*thinned);
    for (LineKind kind : {LineKind::silhouette, LineKind::crease}) {
      const int k = static_cast<int>(kind);
      ByteImage map(*thinned);
      trace(chains[k], kind, map);
      strokes[k].build(chains[k], settings.fitTolerance);
    }
  }

  void detect(ByteImage& map) const {
    detectEdges(map, *job, settings.depthThreshold, settings.creaseAngle, settings.fadeNear,
                settings.fadeFar, settings.idChangeIsCrease != 0);
  }
  // Tracing clears the marks it follows in the map it is given.
  void trace(ChainSet& set, LineKind kind, ByteImage& map) const {
    set.trace(map, kind, saturatingTrunc(settings.depthThreshold), settings.minChainLength);
  }

  std::unique_ptr<RenderJob> job;
  EffectSettings settings;
  ByteImage emptyMap;
  std::unique_ptr<ByteImage> detected, suppressed, thinned;
  ChainSet chains[2];
  StrokeSet strokes[2];
};

const RealFrame& realFrame() {
  static const RealFrame* frame = new RealFrame;
  return *frame;
}

// A stage that works in place starts each run from a fresh copy of its input, untimed.
void restore(benchmark::State& state, ByteImage& map, const ByteImage& from) {
  state.PauseTiming();
  std::memcpy(map.pixels, from.pixels, from.byteCount());
  state.ResumeTiming();
}

void BM_RealDetect(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  ByteImage map(frame.emptyMap);
  for (auto _ : state) {
    restore(state, map, frame.emptyMap);
    frame.detect(map);
  }
}
BENCHMARK(BM_RealDetect)->Unit(benchmark::kMillisecond);

void BM_RealSuppress(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  ByteImage map(*frame.detected);
  for (auto _ : state) {
    restore(state, map, *frame.detected);
    suppressCreases(map, saturatingTrunc(frame.settings.creaseClearRadius));
  }
}
BENCHMARK(BM_RealSuppress)->Unit(benchmark::kMillisecond);

void BM_RealThin(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  ByteImage map(*frame.suppressed);
  for (auto _ : state) {
    restore(state, map, *frame.suppressed);
    thinEdges(map);
  }
}
BENCHMARK(BM_RealThin)->Unit(benchmark::kMillisecond);

void BM_RealTrace(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  const auto kind = static_cast<LineKind>(state.range(0));
  ChainSet chains;
  ByteImage map(*frame.thinned);
  for (auto _ : state) {
    restore(state, map, *frame.thinned);
    frame.trace(chains, kind, map);
  }
  state.counters["chains"] = chains.chainCount();
}
BENCHMARK(BM_RealTrace)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Fitting and simplifying: one curve per chain.
void BM_RealFit(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  const ChainSet& chains = frame.chains[state.range(0)];
  StrokeSet strokes;
  for (auto _ : state) strokes.build(chains, frame.settings.fitTolerance);
  std::int64_t segments = 0;
  for (std::int32_t i = 0; i < strokes.curveCount(); ++i)
    segments += strokes.curve(i).segmentCount();
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_RealFit)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One style with its default parameters drawing both line kinds, as a frame does.
void BM_RealDraw(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  const StrokeStyle& style = *styleAt(static_cast<std::int32_t>(state.range(0)));
  const HostArray<double> values = style.cellsToValues(style.defaultCells().data());
  ByteImage lineImage;
  lineImage.create(static_cast<std::uint16_t>(frame.job->width),
                   static_cast<std::uint16_t>(frame.job->height), 255);
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(lineImage.pixels, 255, lineImage.byteCount());
    state.ResumeTiming();
    for (const StrokeSet& strokes : frame.strokes)
      style.draw(strokes, lineImage, values.data(), 0, kResolution, kGamma);
  }
  const HostString name = style.name();
  state.SetLabel(std::string(name.data(), name.size()));
}
BENCHMARK(BM_RealDraw)->DenseRange(0, kStyleCount - 1)->Unit(benchmark::kMillisecond);

void BM_RealComposite(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  ByteImage lineImage;
  lineImage.create(static_cast<std::uint16_t>(frame.job->width),
                   static_cast<std::uint16_t>(frame.job->height), 128);
  HostArray<std::uint8_t> colours(frame.job->colourRows.size());
  for (auto _ : state) {
    composite(lineImage, colours.data());
    benchmark::DoNotOptimize(colours.data());
  }
}
BENCHMARK(BM_RealComposite)->Unit(benchmark::kMillisecond);

// The whole frame closing, every stage and the allocations between them.
void BM_RealRenderLines(benchmark::State& state) {
  const RealFrame& frame = realFrame();
  inkbench::renderWarmFrames(state, *frame.job, frame.settings);
}
BENCHMARK(BM_RealRenderLines)->Unit(benchmark::kMillisecond);

}  // namespace
