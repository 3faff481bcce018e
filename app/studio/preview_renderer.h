// The studio's live preview: renders the frame shown with the latest settings through an
// effect instance of its own, on a thread of its own, one picture at a time. A request that
// arrives while a picture is being rendered replaces any request still waiting, so however
// fast the user edits, at most one picture is made that nobody asked for any longer.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame_source.h"
#include "render/plugin_library.h"
#include "services/container_service.h"

namespace inkhost {

class EffectSession;

struct Preview {
  std::uint64_t generation = 0;  // of the request it answers
  std::int32_t frame = 0;
  Container settings;                           // as the effect was handed them
  std::shared_ptr<const FrameSamples> samples;  // the frame's passes; null when unreadable
  std::vector<std::uint8_t> rgba;               // the picture after the effect
  std::string jpeg;                             // the same, as the browser is sent it
  bool effectFailed = false;
  std::string error;  // why there is no picture (the frame could not be read)
  double effectMilliseconds = 0;
};

class PreviewRenderer {
 public:
  // `frames` are the frames the user may choose, in increasing order (at least one); the
  // first is read at once and shown first. The settings' lengths in pixels are meant at
  // `referenceHeight` and drawn scaled to the frame's height, as `render` draws them.
  PreviewRenderer(const PluginLibrary& plugin, const FrameSource& source,
                  std::vector<std::int32_t> frames, double framesPerSecond, Container settings,
                  std::optional<std::int32_t> referenceHeight = std::nullopt);
  ~PreviewRenderer();  // stops, and waits for the picture being rendered
  // Renders nothing more and ends every wait for a picture.
  void stop();
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Each answers the generation of the picture that will show the change.
  std::uint64_t showSettings(const Container& settings);
  // False for a frame that is not one of `frames`.
  std::optional<std::uint64_t> showFrame(std::int32_t frame);

  // The newest picture once it answers `generation` or a later request; null when `timeout`
  // passed first.
  std::shared_ptr<const Preview> await(std::uint64_t generation,
                                       std::chrono::milliseconds timeout) const;
  std::shared_ptr<const Preview> latest() const;
  std::uint64_t requested() const;

  const std::vector<std::int32_t>& frames() const { return frames_; }
  double framesPerSecond() const { return framesPerSecond_; }

 private:
  struct Request {
    std::uint64_t generation = 0;
    std::int32_t frame = 0;
    Container settings;
  };

  // Changes what the next picture is to show and wakes the render thread; the new generation.
  std::uint64_t want(const std::function<void(Request&)>& change);
  void run();
  std::shared_ptr<Preview> render(EffectSession& session, Request& request);
  std::shared_ptr<const FrameSamples> samplesOf(std::int32_t frame, std::string& error);

  const PluginLibrary& plugin_;
  const FrameSource& source_;
  const std::vector<std::int32_t> frames_;
  const double framesPerSecond_;
  const std::optional<std::int32_t> referenceHeight_;
  // Read frames, kept for going back and forth; only the render thread touches them.
  std::map<std::int32_t, std::shared_ptr<const FrameSamples>> frameCache_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Request wanted_;              // what the next picture is to show
  std::uint64_t rendered_ = 0;  // the generation last taken up by the render thread
  std::shared_ptr<const Preview> latest_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace inkhost
