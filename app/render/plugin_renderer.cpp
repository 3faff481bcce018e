#include "render/plugin_renderer.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "services/memory_service.h"
#include "services/status_service.h"

namespace inkhost {
namespace {

using inkridge::RenderPhase;

class ProgressForwarder : public StatusListener {
 public:
  explicit ProgressForwarder(std::function<void(std::int32_t)> report)
      : report_(std::move(report)) {}
  void progress(std::int32_t percent) override {
    if (report_) report_(percent);
  }
  void statusText(const std::string&) override {}

 private:
  std::function<void(std::int32_t)> report_;
};

class PluginFrameRenderer : public FrameRenderer {
 public:
  PluginFrameRenderer(const PluginLibrary& plugin, const Container& settings,
                      double framesPerSecond, std::optional<std::int32_t> failingFrame,
                      std::function<void(std::int32_t)> progress)
      : listener_(std::move(progress)),
        session_(plugin, RenderOptions{1, false, &listener_}),
        framesPerSecond_(static_cast<float>(framesPerSecond)),
        failingFrame_(failingFrame) {
    session_.settings() = settings;
  }

  void open(std::int32_t width, std::int32_t height) override {
    if (session_.openRender(width, height) != 0) {
      throw std::runtime_error("the effect refused a render of " + std::to_string(width) + "x" +
                               std::to_string(height) + " pixels");
    }
  }

  // The steps of one frame as the render driver takes them, with the closing timed alone. The
  // picture's pixels move in from the samples and out to the result: it holds them only while
  // a frame is rendered.
  RenderedFrame render(FrameSamples& samples, std::int32_t frame, KeptInput kept) override {
    Picture& picture = session_.picture();
    const auto pixels = static_cast<std::size_t>(picture.width) * picture.height;
    if (samples.width != picture.width || samples.height != picture.height ||
        samples.samples.size() != pixels || samples.rgba.size() != pixels * 4) {
      throw std::runtime_error("frame " + std::to_string(frame) +
                               " does not have the render's size");
    }
    const FrameTime time{static_cast<float>(frame), framesPerSecond_};
    if (kept.colour) {
      picture.rgba = samples.rgba;
    } else {
      picture.rgba = std::move(samples.rgba);
    }
    session_.execute(RenderPhase::frame, true, time);
    session_.execute(RenderPhase::pass, true, time, 0, 1);
    for (std::int32_t y = 0; y < samples.height; ++y) {
      for (std::int32_t x = 0; x < samples.width; ++x) {
        session_.sample(x, y, samples.samples[static_cast<std::size_t>(y) * samples.width + x]);
      }
    }
    session_.execute(RenderPhase::pass, false, time, 0, 1);
    if (!kept.passes) std::vector<PixelSample>().swap(samples.samples);

    const bool failOnPurpose = failingFrame_ == frame;
    if (failOnPurpose) failAllocation(1);
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t result = session_.execute(RenderPhase::frame, false, time);
    RenderedFrame rendered;
    rendered.closingSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failOnPurpose) failAllocation(0);
    rendered.effectFailed = result != 0;
    rendered.rgba = std::move(picture.rgba);
    return rendered;
  }

  void close() override { session_.closeRender(); }

 private:
  ProgressForwarder listener_;
  EffectSession session_;
  float framesPerSecond_;
  std::optional<std::int32_t> failingFrame_;
};

}  // namespace

PluginRendererFactory::PluginRendererFactory(const std::filesystem::path& pluginPath,
                                             const Container& settings, double framesPerSecond,
                                             std::optional<std::int32_t> failingFrame)
    : plugin_(std::make_unique<PluginLibrary>(pluginPath)),
      settings_(settings),
      framesPerSecond_(framesPerSecond),
      failingFrame_(failingFrame) {}

PluginRendererFactory::~PluginRendererFactory() = default;

FrameRendererFactory PluginRendererFactory::factory() const {
  return [this](std::function<void(std::int32_t)> progress) -> std::unique_ptr<FrameRenderer> {
    return std::make_unique<PluginFrameRenderer>(*plugin_, settings_, framesPerSecond_,
                                                 failingFrame_, std::move(progress));
  };
}

}  // namespace inkhost
