// One effect instance rendering frames, as a 3D application drives a post-render effect: the
// render opening, then per frame the frame opening, the passes (the sample callback for every
// pixel during the last one) and the frame closing, and the render closing after the last
// frame. Each worker of a parallel render has its own session; sessions of one plug-in may
// render at the same time on different threads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "abi/call_records.h"
#include "render/frame_source.h"
#include "render/plugin_library.h"
#include "services/container_service.h"
#include "services/hit_service.h"
#include "services/picture_service.h"
#include "services/status_service.h"

namespace inkhost {

struct RenderOptions {
  std::int32_t passCount = 1;          // the host's passes per frame; samples come in the last
  bool redrawNotice = false;           // set the notice flag of every frame closing
  StatusListener* listener = nullptr;  // receives the effect's progress on this session's thread
};

// The time of a frame: frame number over frames per second.
struct FrameTime {
  float numerator = 0;
  float denominator = 1;
};

struct FrameResult {
  std::int32_t result = 0;  // the frame closing's answer: 0 done, 1 failed
  Picture picture;          // the picture after the effect (as rendered when it failed)
};

class EffectSession {
 public:
  // Creates the instance with an empty settings container and lets the effect write its
  // defaults.
  explicit EffectSession(const PluginLibrary& plugin, RenderOptions options = {});
  // Closes a render still open.
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  Container& settings() { return settings_; }
  inkridge::EffectInstance& instance() { return instance_; }
  std::int32_t defaultsResult() const { return defaultsResult_; }

  // The whole sequence: opens a render of the source's size, renders `frames` in order and
  // closes the render. Calls `deliver` with each frame's result. Throws std::runtime_error
  // when a frame does not match the source's size, or the render opening fails.
  template <class Deliver>
  void renderFrames(const FrameSource& source, const std::vector<std::int32_t>& frames, float fps,
                    Deliver&& deliver);

  // Answers the render opening's result; the picture then has that size.
  std::int32_t openRender(std::int32_t width, std::int32_t height);
  FrameResult renderFrame(const FrameSamples& frame, FrameTime time);
  std::int32_t closeRender();

  // The steps of a frame, for hosts (and tests) that order them differently.
  std::int32_t execute(inkridge::RenderPhase phase, bool opening, FrameTime time = {},
                       std::int32_t passIndex = 0, std::int32_t passCount = 1);
  void sample(std::int32_t x, std::int32_t y, const PixelSample& pixel);
  // The samples of whole rows from row `firstRow` on, each through the sample callback. Calls
  // for different rows may run at once on several threads: each has a hit record of its own,
  // and a sample call of the effect writes only its own pixel.
  void sampleRows(std::int32_t firstRow, std::span<const PixelSample> samples);
  Picture& picture() { return picture_; }

 private:
  const PluginLibrary& plugin_;
  RenderOptions options_;
  Container settings_;
  inkridge::EffectInstance instance_{};
  std::int32_t defaultsResult_ = 0;
  Picture picture_;
  Render render_{};
  bool renderOpen_ = false;
  SceneHit sampleHit_{};  // what the sample callback is handed, reused from pixel to pixel
};

// Hands one pixel's sample to a sample callback as the renderer does: a hit record with the
// sample's hit data and object, or one that says nothing was hit. `hit` is the caller's,
// zeroed once and reused from pixel to pixel.
void deliverSample(inkridge::SampleCallback callback, inkridge::EffectInstance& instance,
                   std::int32_t x, std::int32_t y, const PixelSample& pixel, SceneHit& hit);

template <class Deliver>
void EffectSession::renderFrames(const FrameSource& source, const std::vector<std::int32_t>& frames,
                                 float fps, Deliver&& deliver) {
  if (openRender(source.width(), source.height()) != 0) {
    closeRender();
    throw std::runtime_error("the effect refused a render of " + std::to_string(source.width()) +
                             "x" + std::to_string(source.height()) + " pixels");
  }
  try {
    for (const std::int32_t frame : frames) {
      deliver(frame, renderFrame(source.frame(frame), FrameTime{static_cast<float>(frame), fps}));
    }
  } catch (...) {
    closeRender();
    throw;
  }
  closeRender();
}

}  // namespace inkhost
