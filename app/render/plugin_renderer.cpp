#include "render/plugin_renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "render/effect_session.h"
#include "render/frame_drawing.h"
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

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a frame's bands into a session during its last pass: the colours into the picture,
// the samples through the sample callback, and into `input` and `keeper` (when given) what
// the host keeps of them. The bands may come in any order and on several threads at once:
// each writes only its own rows, and a row that comes twice is refused.
class SessionRows : public FrameRows {
 public:
  SessionRows(EffectSession& session, std::int32_t frame, KeptInput kept, FrameSamples& input,
              SampleKeeper* keeper)
      : session_(session),
        frame_(frame),
        kept_(kept),
        input_(input),
        keeper_(keeper),
        rowTaken_(std::make_unique<std::atomic<bool>[]>(
            static_cast<std::size_t>(std::max(session.picture().height, 0)))) {
    const Picture& picture = session_.picture();
    pixels_ = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    session_.picture().rgba.assign(pixels_ * 4, 0);
    input_ = FrameSamples{};
    input_.width = picture.width;
    input_.height = picture.height;
    if (kept_.colour) input_.rgba.resize(pixels_ * 4);
    if (kept_.passes) input_.samples.resize(pixels_);
  }

  void rows(std::int32_t firstRow, std::span<PixelSample> samples,
            std::span<const std::uint8_t> rgba) override {
    Picture& picture = session_.picture();
    const auto width = static_cast<std::size_t>(picture.width);
    const auto first = static_cast<std::size_t>(firstRow) * width;
    const bool wholeRows = width > 0 ? samples.size() % width == 0 : samples.empty();
    if (firstRow < 0 || samples.size() > pixels_ - std::min(first, pixels_) ||
        rgba.size() != samples.size() * 4 || !wholeRows) {
      throw wrongSize();
    }
    const std::size_t rowCount = width > 0 ? samples.size() / width : 0;
    for (std::size_t row = 0; row < rowCount; ++row) {
      if (rowTaken_[static_cast<std::size_t>(firstRow) + row].exchange(true)) throw wrongSize();
    }
    std::copy(rgba.begin(), rgba.end(), picture.rgba.begin() + first * 4);
    if (kept_.colour) std::copy(rgba.begin(), rgba.end(), input_.rgba.begin() + first * 4);
    if (kept_.passes) std::copy(samples.begin(), samples.end(), input_.samples.begin() + first);
    session_.sampleRows(firstRow, samples);
    if (keeper_ != nullptr) keeper_->keep(firstRow, samples, rgba);
    delivered_ += samples.size();
  }

  bool takesBandsInAnyOrder() const override { return true; }

  // Throws when the source handed over fewer rows than the picture has.
  void checkComplete() const {
    if (delivered_ != pixels_) throw wrongSize();
  }

 private:
  std::runtime_error wrongSize() const {
    return std::runtime_error("frame " + std::to_string(frame_) +
                              " does not have the render's size");
  }

  EffectSession& session_;
  std::int32_t frame_;
  KeptInput kept_;
  FrameSamples& input_;
  SampleKeeper* keeper_;
  std::size_t pixels_ = 0;
  std::unique_ptr<std::atomic<bool>[]> rowTaken_;  // per row of the picture
  std::atomic<std::size_t> delivered_{0};          // pixels handed over so far
};

class PluginFrameRenderer : public FrameRenderer {
 public:
  PluginFrameRenderer(const PluginLibrary& plugin, const Container& settings,
                      double framesPerSecond, std::optional<std::int32_t> failingFrame,
                      const FrameDrawing* drawing, std::function<void(std::int32_t)> progress)
      : listener_(std::move(progress)),
        session_(plugin, RenderOptions{1, false, &listener_}),
        framesPerSecond_(static_cast<float>(framesPerSecond)),
        failingFrame_(failingFrame),
        drawing_(drawing) {
    session_.settings() = settings;
  }

  void open(std::int32_t width, std::int32_t height) override {
    if (session_.openRender(width, height) != 0) {
      throw std::runtime_error("the effect refused a render of " + std::to_string(width) + "x" +
                               std::to_string(height) + " pixels");
    }
    if (drawing_ != nullptr) keeper_ = drawing_->keeperFor(width, height);
  }

  // The steps of one frame as the render driver takes them, with the closing timed alone. The
  // frame's bands go to the effect in its last pass as they are read (the effect reads the
  // picture only in the frame closing); the picture's pixels move out to the result, so that
  // it holds them only while a frame is rendered.
  RenderedFrame render(const FrameSource& source, std::int32_t frame, KeptInput kept,
                       FrameSamples& input) override {
    const FrameTime time{static_cast<float>(frame), framesPerSecond_};
    session_.execute(RenderPhase::frame, true, time);
    session_.execute(RenderPhase::pass, true, time, 0, 1);
    if (keeper_) keeper_->startFrame();
    SessionRows rows(session_, frame, kept, input, keeper_.get());
    const auto start = std::chrono::steady_clock::now();
    source.streamFrame(frame, rows);
    RenderedFrame rendered;
    rendered.readSeconds = secondsSince(start);
    rows.checkComplete();
    session_.execute(RenderPhase::pass, false, time, 0, 1);

    const bool failOnPurpose = failingFrame_ == frame;
    if (failOnPurpose) failAllocation(1);
    const auto closing = std::chrono::steady_clock::now();
    std::int32_t result = 0;
    if (drawing_ != nullptr) {
      result = drawing_->draw(session_, time, *keeper_, rendered);
    } else {
      result = session_.execute(RenderPhase::frame, false, time);
      rendered.rgba = std::move(session_.picture().rgba);
    }
    rendered.closingSeconds = secondsSince(closing);
    if (failOnPurpose) failAllocation(0);
    rendered.effectFailed = result != 0;
    return rendered;
  }

  void close() override { session_.closeRender(); }

 private:
  ProgressForwarder listener_;
  EffectSession session_;
  float framesPerSecond_;
  std::optional<std::int32_t> failingFrame_;
  const FrameDrawing* drawing_;
  std::unique_ptr<SampleKeeper> keeper_;  // with a drawing, from the render's opening
};

}  // namespace

PluginRendererFactory::PluginRendererFactory(const std::filesystem::path& pluginPath,
                                             const Container& settings, double framesPerSecond,
                                             std::optional<std::int32_t> failingFrame,
                                             const FrameDrawing* drawing)
    : plugin_(std::make_unique<PluginLibrary>(pluginPath)),
      settings_(settings),
      framesPerSecond_(framesPerSecond),
      failingFrame_(failingFrame),
      drawing_(drawing) {}

PluginRendererFactory::~PluginRendererFactory() = default;

FrameRendererFactory PluginRendererFactory::factory() const {
  return [this](std::function<void(std::int32_t)> progress) -> std::unique_ptr<FrameRenderer> {
    return std::make_unique<PluginFrameRenderer>(*plugin_, settings_, framesPerSecond_,
                                                 failingFrame_, drawing_, std::move(progress));
  };
}

}  // namespace inkhost
