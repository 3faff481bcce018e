// `inkridge studio`: the effect's settings panel in a browser, with a live preview of the
// frame. Serves one page, compiled into the program, on the loopback address, and ends cleanly
// on SIGINT or SIGTERM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "render/frame_source.h"
#include "render/mapped_source.h"
#include "services/container_service.h"
#include "settings_io/settings_model.h"

namespace inkhost {

struct StudioSetup {
  const FrameSource* source = nullptr;
  std::vector<std::int32_t> frames;  // the frames to choose from, in increasing order
  double framesPerSecond = 24;
  Container settings;           // what the instance starts with
  SampleMapping sampleMapping;  // how the source's samples were mapped: saved with the settings
  // The height at which the settings' lengths in pixels are meant: the preview draws them
  // scaled to the frame's; saved with the settings.
  std::optional<std::int32_t> referenceHeight;
  // The line sets, which the preview does not draw yet: saved with the settings.
  std::vector<LineSet> lineSets;
  std::string settingsFile;  // where Save writes when the page names no file; may be empty
  std::uint16_t port = 0;    // 0: a free port
  bool openBrowser = false;
  std::filesystem::path plugin;
};

// Prints the studio's address on `out`, serves until a SIGINT or SIGTERM comes and answers the
// exit status. Throws std::runtime_error when the plug-in cannot be loaded, shows no panel, or
// the port cannot be had.
int runStudio(const StudioSetup& setup, std::ostream& out);

}  // namespace inkhost
