// Renders a raw frame file through a plug-in with every style for both line kinds (all other
// settings at their defaults) and writes each picture's bytes as they are, so that the
// pictures of two builds of the plug-in can be compared byte for byte. Needs nothing but the
// standard library and the host's services, so that it builds for Windows too.
//
//   render_raw_frame PLUGIN IN.frame OUT_PREFIX    writes OUT_PREFIX-<style index>.rgba
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "abi/settings_table.h"
#include "frame_bytes/raw_frame_file.h"
#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "services/message_service.h"
#include "settings_io/settings_container.h"

namespace {

// The program's default rate, so that a frame is drawn as `inkridge render` draws it.
constexpr float kFramesPerSecond = 24;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) throw std::runtime_error(path + ": cannot be written");
}

void renderEveryStyle(const inkhost::PluginLibrary& plugin, const inktest::RawFrame& frame,
                      const std::string& prefix) {
  for (std::int32_t style = 0; style < inkridge::settings_table::kStyleCount; ++style) {
    inkhost::SettingsModel settings;
    settings.silhouette = settings.crease = inkhost::LineKindSettings::defaultsOf(style);
    inkhost::EffectSession session(plugin);
    inkhost::writeSettingsContainer(settings, session.settings());
    if (session.openRender(frame.samples.width, frame.samples.height) != 0) {
      throw std::runtime_error("the effect refused the render");
    }
    const inkhost::FrameResult result =
        session.renderFrame(frame.samples, {static_cast<float>(frame.number), kFramesPerSecond});
    session.closeRender();
    const std::string name(inkridge::settings_table::styles[style].name);
    if (result.result != 0) throw std::runtime_error("the effect failed the frame with " + name);
    writeBytes(prefix + "-" + std::to_string(style) + ".rgba", result.picture.rgba);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: render_raw_frame PLUGIN IN.frame OUT_PREFIX\n";
    return 2;
  }
  inkhost::setMessageBoxesPrinted(false);  // the start-up notice, once per plug-in loaded
  try {
    const inkhost::PluginLibrary plugin(argv[1]);
    renderEveryStyle(plugin, inktest::readRawFrame(argv[2]), argv[3]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "render_raw_frame: " << error.what() << "\n";
    return 1;
  }
}
