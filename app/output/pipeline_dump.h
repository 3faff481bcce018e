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

#include "output/output_names.h"
#include "render/frame_renderer.h"
#include "render/frame_source.h"
#include "settings/settings_model.h"

namespace inkhost {

// The files that --dump writes into a frame's folder.
std::span<const std::string_view> dumpFileNames();

class PipelineDump {
 public:
  // No names: that output is not wanted.
  PipelineDump(const SettingsModel& settings, double framesPerSecond,
               std::optional<OutputNames> dumpFolders, std::optional<OutputNames> svgFiles);

  // Safe to call from several threads at once. Throws std::runtime_error naming the file
  // that cannot be written, or when the pictures differ.
  void write(std::int32_t frame, const FrameSamples& samples, const RenderedFrame& rendered) const;

 private:
  SettingsModel settings_;
  double framesPerSecond_;
  std::optional<OutputNames> dump_;
  std::optional<OutputNames> svg_;
};

}  // namespace inkhost
