#include "render/frame_source.h"

#include <algorithm>

namespace inkhost {

void FrameSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  FrameSamples whole = this->frame(frame);
  rows.rows(0, whole.samples, whole.rgba);
}

FrameCollector::FrameCollector(std::int32_t width, std::int32_t height, bool samples, bool colour) {
  frame_.width = width;
  frame_.height = height;
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (samples) frame_.samples.resize(pixels);
  if (colour) frame_.rgba.resize(pixels * 4);
}

void FrameCollector::rows(std::int32_t firstRow, std::span<PixelSample> samples,
                          std::span<const std::uint8_t> rgba) {
  const auto first = static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(frame_.width);
  if (!frame_.samples.empty()) {
    std::copy(samples.begin(), samples.end(), frame_.samples.begin() + first);
  }
  if (!frame_.rgba.empty()) std::copy(rgba.begin(), rgba.end(), frame_.rgba.begin() + first * 4);
}

}  // namespace inkhost
