// One effect instance rendering the frames of one worker: opened once with the picture
// size, then fed frame by frame, then closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/frame_source.h"

namespace inkhost {

// A pixel of a frame drawn in line sets (line_sets/) that holds ink, apart from its colour.
struct InkPixel {
  std::uint32_t index = 0;    // y × width + x
  std::uint8_t coverage = 0;  // 1 to 255
  std::uint8_t group = 0;     // whose: an index into the line sets' groups
};

struct RenderedFrame {
  bool effectFailed = false;
  std::vector<std::uint8_t> rgba;  // the picture after the effect, as rendered when it failed
  std::vector<InkPixel> ink;       // with line sets, every pixel that holds ink, in order
  double readSeconds = 0;          // wall time of reading the frame and handing it to the effect
  double closingSeconds = 0;       // wall time of the effect's frame closing
};

// What of a frame's input the host still reads once the effect has it (the inspection output,
// some picture modes). The renderer keeps no more, so that a job does not hold the host's copy
// of the samples beside the effect's own.
struct KeptInput {
  bool colour = false;  // FrameSamples::rgba
  bool passes = false;  // FrameSamples::samples
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Throws std::runtime_error when the effect refuses the render.
  virtual void open(std::int32_t width, std::int32_t height) = 0;
  // Renders frame `frame` of `source`, handing its bands to the effect as the source reads
  // them; `input` receives the frame's size and what `kept` names of its input. Throws what
  // the source throws, and std::runtime_error when the frame does not have the render's size.
  virtual RenderedFrame render(const FrameSource& source, std::int32_t frame, KeptInput kept,
                               FrameSamples& input) = 0;
  virtual void close() = 0;
};

// Makes one renderer per worker; `progress` receives the effect's progress reports made on
// that worker's thread.
using FrameRendererFactory =
    std::function<std::unique_ptr<FrameRenderer>(std::function<void(std::int32_t)> progress)>;

}  // namespace inkhost
