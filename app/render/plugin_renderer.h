// Frames rendered through the effect plug-in: loaded once, one effect instance per worker,
// each starting from a copy of the same settings container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "render/frame_renderer.h"
#include "services/container_service.h"

namespace inkhost {

class FrameDrawing;
class PluginLibrary;

// Makes the renderers of a run: holds the loaded plug-in and the settings its instances start
// with.
class PluginRendererFactory {
 public:
  // Throws std::runtime_error naming the file when the plug-in cannot be loaded.
  // `failingFrame`, for tests of the program: the effect's first allocation in the closing
  // of that frame is refused, so that the effect fails it. `drawing`, when given, draws each
  // frame in place of the one frame closing, and must outlive the renderers.
  PluginRendererFactory(const std::filesystem::path& pluginPath, const Container& settings,
                        double framesPerSecond, std::optional<std::int32_t> failingFrame = {},
                        const FrameDrawing* drawing = nullptr);
  ~PluginRendererFactory();
  PluginRendererFactory(const PluginRendererFactory&) = delete;
  PluginRendererFactory& operator=(const PluginRendererFactory&) = delete;

  // Safe to call from several threads at once.
  FrameRendererFactory factory() const;

 private:
  std::unique_ptr<PluginLibrary> plugin_;
  Container settings_;
  double framesPerSecond_;
  std::optional<std::int32_t> failingFrame_;
  const FrameDrawing* drawing_;
};

}  // namespace inkhost
