// --dump and --svg: the same pipeline that the plug-in runs, run in this process with an
// observer, so that its intermediate results can be written beside the picture. Its
// picture must equal the plug-in's byte for byte; anything else is reported as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/output_names.h"
#include "render/frame_renderer.h"
#include "render/frame_source.h"
#include "settings/settings_model.h"

namespace inkhost {

class PipelineDump {
 public:
  // Empty names: that output is not wanted.
  PipelineDump(const SettingsModel& settings, double framesPerSecond, std::size_t frameCount,
               const std::string& dumpFolder, const std::string& svgName);

  // Safe to call from several threads at once. Throws std::runtime_error naming the file
  // that cannot be written, or when the pictures differ.
  void write(std::int32_t frame, const FrameSamples& samples, const RenderedFrame& rendered) const;

  // The files that write() makes for this frame.
  std::vector<std::string> outputs(std::int32_t frame) const;

 private:
  SettingsModel settings_;
  double framesPerSecond_;
  std::optional<OutputNames> dump_;
  std::optional<OutputNames> svg_;
};

}  // namespace inkhost
