// A small frame source for tests: two boxes in front of the background. The near box (id 1)
// faces the camera, the far one (id 2) is tilted, so a frame has silhouettes and creases.
// Every picture byte is distinct enough to show what the effect wrote and what it kept.
#pragma once

#include <cstdint>

#include "render/frame_source.h"
#include "support/pixel_samples.h"

namespace inktest {

class SyntheticSource : public inkhost::FrameSource {
 public:
  SyntheticSource(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }

  inkhost::FrameSamples frame(std::int32_t frame) const override {
    inkhost::FrameSamples samples;
    samples.width = width_;
    samples.height = height_;
    samples.samples.resize(static_cast<std::size_t>(width_) * height_);
    samples.rgba.resize(samples.samples.size() * 4);
    for (std::int32_t y = 0; y < height_; ++y) {
      for (std::int32_t x = 0; x < width_; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        samples.samples[i] = sampleAt(x, y, frame);
        std::uint8_t* pixel = &samples.rgba[i * 4];
        pixel[0] = static_cast<std::uint8_t>(x * 7 + frame);
        pixel[1] = static_cast<std::uint8_t>(y * 5);
        pixel[2] = static_cast<std::uint8_t>(x + y);
        pixel[3] = static_cast<std::uint8_t>(255 - (x * 3 + y) % 200);  // alpha
      }
    }
    return samples;
  }

 private:
  // The near box moves one pixel to the right per frame.
  inkhost::PixelSample sampleAt(std::int32_t x, std::int32_t y, std::int32_t frame) const {
    if (x >= width_ / 4 + frame && x < width_ / 2 + frame && y >= height_ / 4 &&
        y < height_ * 3 / 4) {
      return surfaceSample(1, 100, 0, 0, 1);
    }
    if (x >= width_ / 2 && y >= height_ / 8 && y < height_ * 7 / 8) {
      const bool upperHalf = y < height_ / 2;
      return surfaceSample(2, 400, upperHalf ? 0.6f : -0.6f, 0, 0.8f);
    }
    return {};
  }

  std::int32_t width_;
  std::int32_t height_;
};

}  // namespace inktest
