#include "output/pipeline_dump.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "frame/render_job.h"
#include "line_sets/set_compositing.h"
#include "output/file_replacement.h"
#include "output/picture_files.h"
#include "output/pipeline_recorder.h"
#include "pipeline/render_lines.h"
#include "plugin/render_callbacks.h"
#include "render/effect_session.h"
#include "settings/effect_settings.h"
#include "settings_io/line_sets_file.h"
#include "settings_io/settings_container.h"

namespace inkhost {
namespace {

enum DumpFile : std::size_t {
  kEdgesDetected,
  kEdgesSuppressed,
  kEdgesThinned,
  kChainsSilhouette,
  kChainsCrease,
  kCurvesSilhouette,
  kCurvesCrease,
  kLines,
};

constexpr std::array<std::string_view, 8> kDumpFileNames = {
    "edges_detected.png", "edges_suppressed.png",   "edges_thinned.png",  "chains_silhouette.json",
    "chains_crease.json", "curves_silhouette.json", "curves_crease.json", "lines.png"};

// The job as the plug-in's callbacks leave it at the frame's closing: the host's colours, and
// every pixel's sample taken by the plug-in's own sample callback after the last pass reset
// the hit ids.
void fillJob(const FrameSamples& samples, inkridge::RenderJob& job) {
  std::memcpy(job.colourRows.data(), samples.rgba.data(), samples.rgba.size());
  job.resetHitIds();
  inkridge::EffectInstance instance{nullptr, &job};
  SceneHit hit{};
  for (std::int32_t y = 0; y < samples.height; ++y) {
    for (std::int32_t x = 0; x < samples.width; ++x) {
      deliverSample(&inkridge::sampleCallback, instance, x, y,
                    samples.samples[static_cast<std::size_t>(y) * samples.width + x], hit);
    }
  }
}

void createFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error(folder + ": cannot create the folder: " + error.message());
}

void writeDump(const std::string& folder, const PipelineRecorder& record) {
  createFolder(folder);
  const auto path = [&folder](DumpFile file) {
    return (std::filesystem::path(folder) / kDumpFileNames[file]).string();
  };
  const auto writeRgb = [&path](DumpFile file, const RgbSnapshot& image) {
    writeRgbImage(path(file), image.width, image.height, image.rgb.data(),
                  static_cast<std::size_t>(image.width) * 3);
  };
  writeRgb(kEdgesDetected, record.detected);
  writeRgb(kEdgesSuppressed, record.suppressed);
  writeRgb(kEdgesThinned, record.thinned);
  replaceFileWithText(path(kChainsSilhouette), record.silhouette.chainsJson);
  replaceFileWithText(path(kChainsCrease), record.crease.chainsJson);
  replaceFileWithText(path(kCurvesSilhouette), record.silhouette.curvesJson);
  replaceFileWithText(path(kCurvesCrease), record.crease.curvesJson);
  writeRgb(kLines, record.lines);
}

}  // namespace

std::span<const std::string_view> dumpFileNames() { return kDumpFileNames; }

PipelineDump::PipelineDump(const SettingsModel& settings, double framesPerSecond,
                           std::optional<OutputNames> dumpFolders,
                           std::optional<OutputNames> svgFiles, const LineSetDrawing* lineSets)
    : settings_(settings),
      framesPerSecond_(framesPerSecond),
      dump_(std::move(dumpFolders)),
      svg_(std::move(svgFiles)),
      lineSets_(lineSets) {}

// The settings go the way they go into the plug-in: through an instance's container (its own
// copy, as the reading takes a writable one) and the effect's own reading.
inkridge::EffectSettings effectSettingsOf(const Container& settings) {
  Container instanceSettings = settings;
  const inkridge::EffectInstance instance{handleOf(&instanceSettings), nullptr};
  inkridge::EffectSettings effectSettings;
  inkridge::readSettings(&instance, &effectSettings);
  return effectSettings;
}

std::int32_t recordPipeline(const Container& settings, std::int32_t frame, double framesPerSecond,
                            const FrameSamples& samples, bool svg, PipelineRecorder& record,
                            std::vector<std::uint8_t>& rgba, const SvgLineSets* lineSets) {
  inkridge::RenderJob job(samples.width, samples.height);
  fillJob(samples, job);
  const inkridge::EffectSettings effectSettings = effectSettingsOf(settings);
  // The time goes the way it goes into the plug-in.
  const float time =
      inkridge::frameTime(static_cast<float>(frame), static_cast<float>(framesPerSecond));
  const SvgFrame svgFrame{&effectSettings, time, samples.width, samples.height, lineSets};
  if (svg) record.beginSvg(svgFrame);
  const std::int32_t result = renderLines(job, effectSettings, time, nullptr, &record);
  record.endSvg();
  rgba.assign(job.colourRows.data(), job.colourRows.data() + samples.rgba.size());
  return result;
}

std::vector<std::uint8_t> PipelineDump::pipelinePicture(std::int32_t frame,
                                                        const FrameSamples& samples,
                                                        PipelineRecorder& record) const {
  if (!lineSets_) {
    Container settings;
    writeSettingsContainer(settings_, settings);
    std::vector<std::uint8_t> rgba;
    if (recordPipeline(settings, frame, framesPerSecond_, samples, svg_.has_value(), record,
                       rgba) != 0) {
      return {};
    }
    return rgba;
  }
  const LineSetPlan& plan = lineSets_->plan();
  FrameSurfaces surfaces(plan, samples.width, samples.height);
  surfaces.keep(0, samples.samples, samples.rgba);
  const std::vector<bool> needed = runsNeeded(plan, surfaces);
  const InkOwnership ownership(surfaces, lineSets_->reach());
  SetCompositor compositor(plan, ownership);
  // Every run draws the same curves; the SVG draws each set's in its run's styles.
  std::vector<inkridge::EffectSettings> runSettings;
  for (const Container& run : plan.runSettings()) runSettings.push_back(effectSettingsOf(run));
  SvgLineSets svgSets{{}, [&ownership](std::size_t pixel) { return ownership.ownerOf(pixel); }};
  for (const InkGroupLook& group : plan.groups()) {
    svgSets.groups.push_back(
        {group.name, colourText(group.colour), group.visible ? &runSettings[group.run] : nullptr});
  }
  std::optional<std::pair<std::size_t, std::vector<std::uint8_t>>> drawn;
  for (std::size_t run = 0; run < needed.size(); ++run) {
    if (!needed[run]) continue;
    if (drawn) compositor.takeRun(drawn->first, drawn->second);
    PipelineRecorder unwatched;
    std::vector<std::uint8_t> rgba;
    if (recordPipeline(plan.runSettings()[run], frame, framesPerSecond_, samples,
                       !drawn && svg_.has_value(), drawn ? unwatched : record, rgba,
                       &svgSets) != 0) {
      return {};
    }
    drawn.emplace(run, std::move(rgba));
  }
  return compositor.finish(drawn->first, std::move(drawn->second)).rgba;
}

void PipelineDump::write(std::int32_t frame, const FrameSamples& samples,
                         const RenderedFrame& rendered) const {
  // A frame that the effect failed has no drawing for the inspection output to explain.
  if (rendered.effectFailed) return;
  PipelineRecorder record;
  if (pipelinePicture(frame, samples, record) != rendered.rgba) {
    throw std::runtime_error("frame " + std::to_string(frame) +
                             ": the inspection pipeline did not draw the plug-in's picture");
  }
  if (dump_) writeDump(dump_->forFrame(frame), record);
  if (svg_)
    replaceFileWithText(svg_->forFrame(frame), svgDocument(samples.width, samples.height, record));
}

}  // namespace inkhost
