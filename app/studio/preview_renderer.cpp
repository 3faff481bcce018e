#include "studio/preview_renderer.h"

#include <exception>
#include <utility>

#include "render/effect_session.h"
#include "settings_io/length_scaling.h"
#include "studio/browser_pictures.h"

namespace inkhost {
namespace {

// Enough to step back and forth along a sequence without reading each frame again, few enough
// that a long sequence of large frames does not fill the memory.
constexpr std::size_t kCachedFrames = 4;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

PreviewRenderer::PreviewRenderer(const PluginLibrary& plugin, const FrameSource& source,
                                 std::vector<std::int32_t> frames, double framesPerSecond,
                                 Container settings, std::optional<std::int32_t> referenceHeight)
    : plugin_(plugin),
      source_(source),
      frames_(std::move(frames)),
      framesPerSecond_(framesPerSecond),
      referenceHeight_(referenceHeight) {
  wanted_ = Request{1, frames_.front(), std::move(settings)};
  std::string error;
  samplesOf(frames_.front(), error);  // read before anybody waits for it
  thread_ = std::thread([this] { run(); });
}

PreviewRenderer::~PreviewRenderer() {
  stop();
  thread_.join();
}

void PreviewRenderer::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

std::uint64_t PreviewRenderer::showSettings(const Container& settings) {
  return want([&](Request& request) { request.settings = settings; });
}

std::optional<std::uint64_t> PreviewRenderer::showFrame(std::int32_t frame) {
  if (!std::binary_search(frames_.begin(), frames_.end(), frame)) return std::nullopt;
  return want([&](Request& request) { request.frame = frame; });
}

std::uint64_t PreviewRenderer::want(const std::function<void(Request&)>& change) {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(mutex_);
    change(wanted_);
    generation = ++wanted_.generation;
  }
  changed_.notify_all();
  return generation;
}

std::shared_ptr<const Preview> PreviewRenderer::await(std::uint64_t generation,
                                                      std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  const bool ready = changed_.wait_for(lock, timeout, [&] {
    return stopping_ || (latest_ != nullptr && latest_->generation >= generation);
  });
  return ready ? latest_ : nullptr;
}

std::shared_ptr<const Preview> PreviewRenderer::latest() const {
  const std::lock_guard lock(mutex_);
  return latest_;
}

std::uint64_t PreviewRenderer::requested() const {
  const std::lock_guard lock(mutex_);
  return wanted_.generation;
}

void PreviewRenderer::run() {
  EffectSession session(plugin_);
  const bool opened = session.openRender(source_.width(), source_.height()) == 0;
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || wanted_.generation != rendered_; });
      if (stopping_) break;
      request = wanted_;
      rendered_ = request.generation;
    }
    std::shared_ptr<Preview> preview;
    if (opened) {
      preview = render(session, request);
    } else {
      preview = std::make_shared<Preview>();
      preview->error = "the effect refused a render of " + std::to_string(source_.width()) + "x" +
                       std::to_string(source_.height()) + " pixels";
    }
    preview->generation = request.generation;
    preview->frame = request.frame;
    preview->settings = std::move(request.settings);
    {
      const std::lock_guard lock(mutex_);
      latest_ = std::move(preview);
    }
    changed_.notify_all();
  }
  if (opened) session.closeRender();
}

// The request's settings become those the effect is handed.
std::shared_ptr<Preview> PreviewRenderer::render(EffectSession& session, Request& request) {
  auto preview = std::make_shared<Preview>();
  preview->samples = samplesOf(request.frame, preview->error);
  if (preview->samples == nullptr) return preview;
  const FrameSamples& samples = *preview->samples;
  try {
    request.settings = scaleContainerLengths(request.settings, referenceHeight_, samples.height);
    session.settings() = request.settings;
    const auto start = std::chrono::steady_clock::now();
    FrameResult result = session.renderFrame(
        samples,
        FrameTime{static_cast<float>(request.frame), static_cast<float>(framesPerSecond_)});
    preview->effectMilliseconds = millisecondsSince(start);
    preview->effectFailed = result.result != 0;
    preview->rgba = std::move(result.picture.rgba);
    preview->jpeg = encodePicture(samples.width, samples.height, 4, preview->rgba.data(),
                                  PictureEncoding::previewJpeg);
  } catch (const std::exception& error) {
    preview->error = error.what();
  }
  return preview;
}

std::shared_ptr<const FrameSamples> PreviewRenderer::samplesOf(std::int32_t frame,
                                                               std::string& error) {
  if (const auto cached = frameCache_.find(frame); cached != frameCache_.end()) {
    return cached->second;
  }
  try {
    auto samples = std::make_shared<const FrameSamples>(source_.frame(frame));
    if (frameCache_.size() >= kCachedFrames) frameCache_.erase(frameCache_.begin());
    frameCache_.emplace(frame, samples);
    return samples;
  } catch (const std::exception& failure) {
    error = failure.what();
    return nullptr;
  }
}

}  // namespace inkhost
