// Frames of a G-buffer file drawn through the built plug-in as a render's worker draws them,
// in the settings' line sets when they have any: for the tests and benchmarks of the line
// sets. Needs the program's libraries, which exist only when the program is built.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gbuffer/gbuffer_sequence_source.h"
#include "line_sets/line_set_drawing.h"
#include "render/effect_session.h"
#include "render/plugin_renderer.h"
#include "settings_io/settings_container.h"

namespace inktest {

struct DrawnFrame {
  inkhost::RenderedFrame rendered;
  inkhost::FrameSamples input;  // the samples and colours the effect was given
};

// One renderer, opened for the frame of a file (one frame, no sequence), drawing it again and
// again.
class PluginFrames {
 public:
  PluginFrames(const std::string& plugin, const inkhost::SettingsModel& settings,
               const std::string& file, double depthScale)
      : drawing_(settings.lineSets.empty() ? std::nullopt
                                           : std::make_optional<inkhost::LineSetDrawing>(settings)),
        plugins_(plugin, containerOf(settings), 24, {}, drawing_ ? &*drawing_ : nullptr),
        source_(inkhost::FramePattern(file), {1}, depthScale),
        renderer_(plugins_.factory()(nullptr)) {
    renderer_->open(source_.width(), source_.height());
  }
  ~PluginFrames() { renderer_->close(); }
  PluginFrames(const PluginFrames&) = delete;
  PluginFrames& operator=(const PluginFrames&) = delete;

  DrawnFrame draw(inkhost::KeptInput kept = {true, true}) const {
    DrawnFrame drawn;
    drawn.rendered = renderer_->render(source_, 1, kept, drawn.input);
    return drawn;
  }

 private:
  static inkhost::Container containerOf(const inkhost::SettingsModel& settings) {
    inkhost::Container container;
    inkhost::writeSettingsContainer(settings, container);
    return container;
  }

  std::optional<inkhost::LineSetDrawing> drawing_;
  inkhost::PluginRendererFactory plugins_;
  inkhost::GBufferSequenceSource source_;
  std::unique_ptr<inkhost::FrameRenderer> renderer_;
};

// An effect instance that holds a frame's samples, its picture as rendered, ready for its
// frame closing.
class LoadedFrameSession {
 public:
  LoadedFrameSession(const inkhost::PluginLibrary& plugin, const inkhost::FrameSamples& frame)
      : session_(plugin) {
    session_.openRender(frame.width, frame.height);
    session_.execute(inkridge::RenderPhase::frame, true);
    session_.execute(inkridge::RenderPhase::pass, true, {}, 0, 1);
    session_.sampleRows(0, frame.samples);
    session_.execute(inkridge::RenderPhase::pass, false, {}, 0, 1);
    session_.picture().rgba = frame.rgba;
  }

  inkhost::EffectSession& session() { return session_; }

 private:
  inkhost::EffectSession session_;
};

}  // namespace inktest
