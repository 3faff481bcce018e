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
#include "settings/effect_settings.h"
#include "settings/settings_container.h"

namespace inkhost {
namespace {

// The job as the plug-in's sample callback leaves it: -1 where nothing was hit.
void fillJob(const FrameSamples& samples, inkridge::RenderJob& job) {
  std::memcpy(job.colourRows.data(), samples.rgba.data(), samples.rgba.size());
  for (std::size_t i = 0; i < samples.samples.size(); ++i) {
    const PixelSample& sample = samples.samples[i];
    job.hitId[i] = sample.hit ? sample.objectId : -1;
    job.distance[i] = sample.distance;
    job.normalX[i] = sample.normal[0];
    job.normalY[i] = sample.normal[1];
    job.normalZ[i] = sample.normal[2];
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

std::int32_t recordPipeline(const Container& settings, std::int32_t frame, double framesPerSecond,
                            const FrameSamples& samples, PipelineRecorder& record,
                            std::vector<std::uint8_t>& rgba) {
  inkridge::RenderJob job(samples.width, samples.height);
  fillJob(samples, job);
  // The settings and the time go the way they go into the plug-in: through an instance's
  // container (its own copy, as the reading takes a writable one) and the effect's own reading.
  Container instanceSettings = settings;
  const inkridge::EffectInstance instance{&instanceSettings, nullptr};
  inkridge::EffectSettings effectSettings;
  inkridge::readSettings(&instance, &effectSettings);
  const float time =
      inkridge::frameTime(static_cast<float>(frame), static_cast<float>(framesPerSecond));
  const std::int32_t result = renderLines(job, effectSettings, time, nullptr, &record);
  rgba.assign(job.colourRows.data(), job.colourRows.data() + samples.rgba.size());
  return result;
}

void PipelineDump::write(std::int32_t frame, const FrameSamples& samples,
                         const RenderedFrame& rendered) const {
  // A frame that the effect failed has no drawing for the inspection output to explain.
  if (rendered.effectFailed) return;
  Container container;
  writeSettingsContainer(settings_, container);
  PipelineRecorder record;
  std::vector<std::uint8_t> rgba;
  if (recordPipeline(container, frame, framesPerSecond_, samples, record, rgba) != 0 ||
      rgba != rendered.rgba) {
    throw std::runtime_error("frame " + std::to_string(frame) +
                             ": the inspection pipeline did not draw the plug-in's picture");
  }
  if (dump_) writeDump(dump_->forFrame(frame), record);
  if (svg_)
    replaceFileWithText(svg_->forFrame(frame), svgDocument(samples.width, samples.height, record));
}

}  // namespace inkhost
