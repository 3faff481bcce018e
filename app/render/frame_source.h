// Where the host's frames come from: what the camera saw at every pixel, and the rendered
// picture. The render driver feeds a source's frames to the effect through its callbacks.
#pragma once

#include <cstdint>
#include <vector>

namespace inkhost {

struct PixelSample {
  bool hit = false;           // false: the ray hit nothing (background)
  std::int32_t objectId = 0;  // the surface's id, as the host's object-id query answers it
  float distance = 0;         // from the camera, in scene units
  float normal[3] = {0, 0, 0};
};

struct FrameSamples {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<PixelSample> samples;  // row-major, row 0 at the top: y * width + x
  std::vector<std::uint8_t> rgba;    // the rendered picture, 4 bytes per pixel, same order
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  virtual std::int32_t width() const = 0;
  virtual std::int32_t height() const = 0;
  // Frame number `frame` of the source. Safe to call from several threads at once; throws
  // std::runtime_error (with a message naming the input) when the frame cannot be had.
  virtual FrameSamples frame(std::int32_t frame) const = 0;
};

}  // namespace inkhost
