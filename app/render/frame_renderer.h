// One effect instance rendering the frames of one worker: opened once with the picture
// size, then fed frame by frame, then closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/frame_source.h"

namespace inkhost {

struct RenderedFrame {
  bool effectFailed = false;
  std::vector<std::uint8_t> rgba;  // the picture after the effect, as rendered when it failed
  double closingSeconds = 0;       // wall time of the effect's frame closing
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Throws std::runtime_error when the effect refuses the render.
  virtual void open(std::int32_t width, std::int32_t height) = 0;
  virtual RenderedFrame render(const FrameSamples& samples, std::int32_t frame) = 0;
  virtual void close() = 0;
};

// Makes one renderer per worker; `progress` receives the effect's progress reports made on
// that worker's thread.
using FrameRendererFactory =
    std::function<std::unique_ptr<FrameRenderer>(std::function<void(std::int32_t)> progress)>;

}  // namespace inkhost
