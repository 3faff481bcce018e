// Where the host's frames come from: what the camera saw at every pixel, and the rendered
// picture. The render driver feeds a source's frames to the effect through its callbacks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace inkhost {

struct PixelSample {
  bool hit = false;           // false: the ray hit nothing (background)
  std::int32_t objectId = 0;  // the surface's id, as the host's object-id query answers it
  float distance = 0;         // from the camera, in scene units
  float normal[3] = {0, 0, 0};
  // The surface's material id, 0 where the input has none; for the host's choice of surfaces
  // by material; the effect is not handed it.
  std::int32_t materialId = 0;
};

struct FrameSamples {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<PixelSample> samples;  // row-major, row 0 at the top: y * width + x
  std::vector<std::uint8_t> rgba;    // the rendered picture, 4 bytes per pixel, same order
};

// Receives a frame band by band, top to bottom: whole rows of samples and of the picture's
// colours (4 bytes a pixel) from row `firstRow` on. The samples are the receiver's to change.
class FrameRows {
 public:
  virtual void rows(std::int32_t firstRow, std::span<PixelSample> samples,
                    std::span<const std::uint8_t> rgba) = 0;
  // Whether the receiver also takes the bands in any order and from several threads at once,
  // each row in one band: a reader that makes bands side by side may then hand each over on
  // the thread that made it, instead of passing them one by one to the calling thread.
  virtual bool takesBandsInAnyOrder() const { return false; }

 protected:
  ~FrameRows() = default;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  virtual std::int32_t width() const = 0;
  virtual std::int32_t height() const = 0;
  // Frame number `frame` of the source. Safe to call from several threads at once; throws
  // std::runtime_error (with a message naming the input) when the frame cannot be had.
  virtual FrameSamples frame(std::int32_t frame) const = 0;
  // The same frame handed to `rows` band by band, so that a reader that makes it a band at a
  // time need not hold all of it; as frame() otherwise, in one band. Throws as frame() does,
  // possibly after some bands.
  virtual void streamFrame(std::int32_t frame, FrameRows& rows) const;
};

// Collects the bands of a frame into whole arrays: the samples and the colours, or only
// those that are wanted.
class FrameCollector : public FrameRows {
 public:
  FrameCollector(std::int32_t width, std::int32_t height, bool samples = true, bool colour = true);
  void rows(std::int32_t firstRow, std::span<PixelSample> samples,
            std::span<const std::uint8_t> rgba) override;
  FrameSamples& frame() { return frame_; }

 private:
  FrameSamples frame_;
};

}  // namespace inkhost
