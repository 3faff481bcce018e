// --dump and --svg: the same pipeline that the plug-in runs, run in this process with an
// observer, so that its intermediate results can be written beside the picture. Its
// picture must equal the plug-in's byte for byte; anything else is reported as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "line_sets/line_set_drawing.h"
#include "output/output_names.h"
#include "output/pipeline_recorder.h"
#include "render/frame_renderer.h"
#include "render/frame_source.h"
#include "services/container_service.h"
#include "settings_io/settings_model.h"

namespace inkhost {

// The files that --dump writes into a frame's folder.
std::span<const std::string_view> dumpFileNames();

// The pipeline of one frame run in this process with the settings an instance's container
// holds, the frame time as the plug-in computes it. Answers the pipeline's result (0 done);
// `rgba` receives the picture. With `svg`, the recorder also draws the strokes as SVG, in the
// groups of `lineSets` when given.
std::int32_t recordPipeline(const Container& settings, std::int32_t frame, double framesPerSecond,
                            const FrameSamples& samples, bool svg, PipelineRecorder& record,
                            std::vector<std::uint8_t>& rgba, const SvgLineSets* lineSets = nullptr);

class PipelineDump {
 public:
  // No names: that output is not wanted. `lineSets`, the sets the plug-in draws the frames in,
  // must outlive the dump; none: no sets.
  PipelineDump(const SettingsModel& settings, double framesPerSecond,
               std::optional<OutputNames> dumpFolders, std::optional<OutputNames> svgFiles,
               const LineSetDrawing* lineSets = nullptr);

  // Safe to call from several threads at once. Throws std::runtime_error naming the file
  // that cannot be written, or when the pictures differ.
  void write(std::int32_t frame, const FrameSamples& samples, const RenderedFrame& rendered) const;

 private:
  // The picture the plug-in must have drawn, from the pipeline run here as the plug-in ran
  // (once per run of the line sets); `record` watches the first.
  std::vector<std::uint8_t> pipelinePicture(std::int32_t frame, const FrameSamples& samples,
                                            PipelineRecorder& record) const;

  SettingsModel settings_;
  double framesPerSecond_;
  std::optional<OutputNames> dump_;
  std::optional<OutputNames> svg_;
  const LineSetDrawing* lineSets_;
};

}  // namespace inkhost
