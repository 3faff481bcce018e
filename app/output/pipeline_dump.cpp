#include "output/pipeline_dump.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "frame/render_job.h"
#include "output/file_replacement.h"
#include "output/image_output.h"
#include "output/pipeline_recorder.h"
#include "pipeline/render_lines.h"
#include "plugin/render_callbacks.h"
#include "render/effect_session.h"
#include "settings/effect_settings.h"
#include "settings/settings_container.h"

namespace inkhost {
namespace {

// The job as the plug-in's callbacks leave it at the frame's closing: the host's colours, and
// every pixel's sample taken by the plug-in's own sample callback after the last pass reset
// the hit ids.
void fillJob(const FrameSamples& samples, inkridge::RenderJob& job) {
  std::memcpy(job.colourRows.data(), samples.rgba.data(), samples.rgba.size());
  job.resetHitIds();
  inkridge::EffectInstance instance{nullptr, &job};
  for (std::int32_t y = 0; y < samples.height; ++y) {
    for (std::int32_t x = 0; x < samples.width; ++x) {
      deliverSample(&inkridge::sampleCallback, instance, x, y,
                    samples.samples[static_cast<std::size_t>(y) * samples.width + x]);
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
  const auto path = [&folder](const char* name) {
    return (std::filesystem::path(folder) / name).string();
  };
  const auto writeRgb = [](const std::string& name, const RgbSnapshot& image) {
    writeRgbImage(name, image.width, image.height, image.rgb.data(),
                  static_cast<std::size_t>(image.width) * 3);
  };
  writeRgb(path("edges_detected.png"), record.detected);
  writeRgb(path("edges_suppressed.png"), record.suppressed);
  writeRgb(path("edges_thinned.png"), record.thinned);
  replaceFileWithText(path("chains_silhouette.json"), record.silhouette.chainsJson);
  replaceFileWithText(path("chains_crease.json"), record.crease.chainsJson);
  replaceFileWithText(path("curves_silhouette.json"), record.silhouette.curvesJson);
  replaceFileWithText(path("curves_crease.json"), record.crease.curvesJson);
  writeRgb(path("lines.png"), record.lines);
}

}  // namespace

PipelineDump::PipelineDump(const SettingsModel& settings, double framesPerSecond,
                           std::size_t frameCount, const std::string& dumpFolder,
                           const std::string& svgName)
    : settings_(settings), framesPerSecond_(framesPerSecond) {
  if (!dumpFolder.empty()) dump_.emplace(dumpFolder, frameCount, OutputNames::Kind::folder);
  if (!svgName.empty()) svg_.emplace(svgName, frameCount);
}

void PipelineDump::write(std::int32_t frame, const FrameSamples& samples,
                         const RenderedFrame& rendered) const {
  // A frame that the effect failed has no drawing for the inspection output to explain.
  if (rendered.effectFailed) return;
  inkridge::RenderJob job(samples.width, samples.height);
  fillJob(samples, job);
  // The settings and the time go the way they go into the plug-in: through an instance's
  // container and the effect's own reading.
  Container container;
  writeSettingsContainer(settings_, container);
  const inkridge::EffectInstance instance{handleOf(&container), nullptr};
  inkridge::EffectSettings settings;
  inkridge::readSettings(&instance, &settings);
  const float time =
      inkridge::frameTime(static_cast<float>(frame), static_cast<float>(framesPerSecond_));
  PipelineRecorder record;
  const std::int32_t result = renderLines(job, settings, time, nullptr, &record);
  if (result != 0 ||
      std::memcmp(job.colourRows.data(), rendered.rgba.data(), rendered.rgba.size()) != 0) {
    throw std::runtime_error("frame " + std::to_string(frame) +
                             ": the inspection pipeline did not draw the plug-in's picture");
  }
  if (dump_) writeDump(dump_->forFrame(frame), record);
  if (svg_)
    replaceFileWithText(svg_->forFrame(frame), svgDocument(samples.width, samples.height, record));
}

}  // namespace inkhost
