#include "render/effect_session.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "services/hit_service.h"

namespace inkhost {
namespace {

using inkridge::RenderPhase;

void checkFrame(const FrameSamples& frame, const Picture& picture) {
  const auto pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (frame.width != picture.width || frame.height != picture.height ||
      frame.samples.size() != pixels || frame.rgba.size() != pixels * 4) {
    throw std::runtime_error("a frame of " + std::to_string(frame.width) + "x" +
                             std::to_string(frame.height) + " pixels does not fit a render of " +
                             std::to_string(picture.width) + "x" + std::to_string(picture.height));
  }
}

}  // namespace

EffectSession::EffectSession(const PluginLibrary& plugin, RenderOptions options)
    : plugin_(plugin), options_(options) {
  instance_.settings = handleOf(&settings_);
  render_.picture = &picture_;
  if (plugin_.callbacks().initDefaults != nullptr) {
    defaultsResult_ = plugin_.callbacks().initDefaults(&instance_);
  }
}

EffectSession::~EffectSession() {
  if (renderOpen_) closeRender();
}

std::int32_t EffectSession::openRender(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) throw std::runtime_error("a render needs a size of at least 0x0");
  picture_ = Picture(width, height);
  renderOpen_ = true;
  return execute(RenderPhase::render, true);
}

FrameResult EffectSession::renderFrame(const FrameSamples& frame, FrameTime time) {
  checkFrame(frame, picture_);
  picture_.rgba = frame.rgba;  // the host has rendered the frame's colours
  execute(RenderPhase::frame, true, time);
  for (std::int32_t pass = 0; pass < options_.passCount; ++pass) {
    execute(RenderPhase::pass, true, time, pass, options_.passCount);
    if (pass == options_.passCount - 1) {
      for (std::int32_t y = 0; y < frame.height; ++y) {
        for (std::int32_t x = 0; x < frame.width; ++x) {
          sample(x, y, frame.samples[static_cast<std::size_t>(y) * frame.width + x]);
        }
      }
    }
    execute(RenderPhase::pass, false, time, pass, options_.passCount);
  }
  FrameResult result;
  result.result = execute(RenderPhase::frame, false, time);
  result.picture = picture_;
  return result;
}

std::int32_t EffectSession::closeRender() {
  renderOpen_ = false;
  return execute(RenderPhase::render, false);
}

std::int32_t EffectSession::execute(RenderPhase phase, bool opening, FrameTime time,
                                    std::int32_t passIndex, std::int32_t passCount) {
  inkridge::ExecuteRecord record{};
  record.mode = static_cast<std::int32_t>(phase);
  record.opening = opening ? 1 : 0;
  record.timeNumerator = time.numerator;
  record.timeDenominator = time.denominator;
  record.passIndex = passIndex;
  record.passCount = passCount;
  record.noticeFlag = options_.redrawNotice ? 1 : 0;
  record.render = handleOf(&render_);
  std::optional<ScopedStatusListener> listening;
  if (options_.listener != nullptr) listening.emplace(*options_.listener);
  return plugin_.callbacks().execute(&instance_, &record);
}

void EffectSession::sample(std::int32_t x, std::int32_t y, const PixelSample& pixel) {
  deliverSample(plugin_.callbacks().sample, instance_, x, y, pixel, sampleHit_);
}

void EffectSession::sampleRows(std::int32_t firstRow, std::span<const PixelSample> samples) {
  const inkridge::SampleCallback callback = plugin_.callbacks().sample;
  SceneHit hit{};
  const std::size_t width = static_cast<std::size_t>(picture_.width);
  if (width == 0) return;
  const PixelSample* sample = samples.data();
  for (std::size_t row = 0; row < samples.size() / width; ++row) {
    const auto y = static_cast<std::int32_t>(static_cast<std::size_t>(firstRow) + row);
    for (std::size_t x = 0; x < width; ++x) {
      deliverSample(callback, instance_, static_cast<std::int32_t>(x), y, *sample++, hit);
    }
  }
}

void deliverSample(inkridge::SampleCallback callback, inkridge::EffectInstance& instance,
                   std::int32_t x, std::int32_t y, const PixelSample& pixel, SceneHit& hit) {
  // The hit is zeroed once by the caller, not for every pixel (clearing its unused words
  // again for each pixel was a good part of the frame's work): only these fields differ from
  // pixel to pixel.
  hit.data.normalX = pixel.normal[0];
  hit.data.normalY = pixel.normal[1];
  hit.data.normalZ = pixel.normal[2];
  hit.data.distance = pixel.distance;
  hit.object.id = pixel.objectId;
  const std::int32_t hitFlag = pixel.hit ? 1 : 0;
  inkridge::HitRecord record{};
  record.hitFlag = &hitFlag;
  record.hit = &hit.data;
  record.y = y;
  callback(&instance, &record, x);
}

}  // namespace inkhost
