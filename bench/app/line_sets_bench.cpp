// A frame of the real 1920x1080 Blender still drawn in line sets through the plug-in, against
// the same frame without sets: the effect's frame closing alone (the samples already in the
// effect), and the whole frame as a render's worker takes it, read from its file and drawn.
//
// BM_RealLineSetsClosing/SETS/STYLES and BM_RealLineSetsFrame/SETS/STYLES: SETS sets holding
// the still's five objects between them, in as many colours; with STYLES 1 each set draws its
// silhouettes in a style of its own ("Ink Brush", "Wiggle Lines", "Pencil"), so that SETS pairs
// of styles are drawn. SETS 0: no sets, the silhouettes in style STYLES (0 "Pen" to 3
// "Pencil"), each pair's drawing alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gbuffer/gbuffer_file.h"
#include "line_sets/line_set_drawing.h"
#include "render/plugin_library.h"
#include "settings_io/settings_container.h"
#include "support/plugin_frames.h"

namespace {

using namespace inkhost;

const std::string kStill = std::string(INKRIDGE_TESTDATA_DIR) + "/still_1920x1080_0001.exr";
constexpr double kMetresToCentimetres = 100.0;

// The still's objects 1 to 5 shared out among `count` sets, with the sets' silhouettes in the
// styles after "Pen", one each, when `styles` is 1; without sets, the silhouettes in style
// `styles`.
SettingsModel settingsWithSets(std::int64_t count, std::int64_t styles) {
  SettingsModel settings;
  if (count == 0) {
    settings.silhouette = LineKindSettings::defaultsOf(static_cast<std::int32_t>(styles));
    return settings;
  }
  const std::vector<std::vector<std::int32_t>> shares[] = {
      {}, {}, {{1, 2}, {3, 4, 5}}, {{1, 2}, {3, 4}, {5}}};
  const InkColour colours[] = {{200, 30, 30}, {30, 60, 200}, {20, 140, 40}};
  for (std::int64_t i = 0; i < count; ++i) {
    LineSet set;
    set.name = "set" + std::to_string(i);
    set.objects = shares[count][static_cast<std::size_t>(i)];
    set.colour = colours[i];
    if (styles != 0)
      set.silhouette = LineKindSettings::defaultsOf(static_cast<std::int32_t>(i + 1));
    settings.lineSets.push_back(set);
  }
  return settings;
}

const PluginLibrary& plugin() {
  static const PluginLibrary* library = new PluginLibrary(INKRIDGE_PLUGIN_PATH);
  return *library;
}

const FrameSamples& still() {
  static const FrameSamples* frame =
      new FrameSamples(readGBufferFile(kStill, kMetresToCentimetres));
  return *frame;
}

// No sets; two and three in colours; two and three in styles of their own; each of those
// styles without sets.
void withSetsAndStyles(benchmark::internal::Benchmark* benchmark) {
  for (const auto& args :
       {std::vector<std::int64_t>{0, 0}, {2, 0}, {3, 0}, {2, 1}, {3, 1}, {0, 1}, {0, 2}, {0, 3}}) {
    benchmark->Args(args);
  }
}

void BM_RealLineSetsClosing(benchmark::State& state) {
  const SettingsModel settings = settingsWithSets(state.range(0), state.range(1));
  inktest::LoadedFrameSession loaded(plugin(), still());
  EffectSession& session = loaded.session();
  writeSettingsContainer(settings, session.settings());
  const std::optional<LineSetDrawing> drawing = LineSetDrawing::ofSettings(settings);
  // What the drawing keeps of the samples is taken while the frame is read.
  const std::unique_ptr<SampleKeeper> kept =
      drawing ? drawing->keeperFor(still().width, still().height) : nullptr;
  if (kept) kept->keep(0, still().samples, still().rgba);
  for (auto _ : state) {
    state.PauseTiming();
    session.picture().rgba = still().rgba;
    RenderedFrame rendered;
    state.ResumeTiming();
    if (drawing) {
      drawing->draw(session, {}, *kept, rendered);
    } else {
      // As a render's worker does, which hands the picture on.
      session.execute(inkridge::RenderPhase::frame, false);
      rendered.rgba = std::move(session.picture().rgba);
    }
    benchmark::DoNotOptimize(rendered.rgba.data());
  }
}
BENCHMARK(BM_RealLineSetsClosing)->Apply(withSetsAndStyles)->Unit(benchmark::kMillisecond);

void BM_RealLineSetsFrame(benchmark::State& state) {
  const inktest::PluginFrames frames(INKRIDGE_PLUGIN_PATH,
                                     settingsWithSets(state.range(0), state.range(1)), kStill,
                                     kMetresToCentimetres);
  for (auto _ : state) benchmark::DoNotOptimize(frames.draw({}).rendered.rgba.data());
}
BENCHMARK(BM_RealLineSetsFrame)
    ->Apply(withSetsAndStyles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
