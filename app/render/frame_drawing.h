// How a frame is drawn once the effect holds its samples. A plain render closes the frame
// once; a host that draws a frame in several pictures (line sets, line_sets/) closes it once
// per picture, each time with other settings, on the same samples, and puts them together
// with what it kept of the samples as the effect took them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "render/effect_session.h"
#include "render/frame_renderer.h"

namespace inkhost {

// What a drawing keeps of a frame's samples and colours. It sees them band by band, on the
// threads that read the frame, while each band is still at hand. One keeper serves a
// renderer's frames one after another, so that it can reuse its memory.
class SampleKeeper {
 public:
  virtual ~SampleKeeper() = default;
  // Before the first band of each frame.
  virtual void startFrame() = 0;
  // Whole rows from `firstRow` on, as the effect takes them, and their colours as rendered
  // (4 bytes a pixel). Calls for different rows may come at once from several threads; each
  // row comes once.
  virtual void keep(std::int32_t firstRow, std::span<const PixelSample> samples,
                    std::span<const std::uint8_t> rgba) = 0;
};

class FrameDrawing {
 public:
  virtual ~FrameDrawing() = default;

  // A keeper for the frames of this size.
  virtual std::unique_ptr<SampleKeeper> keeperFor(std::int32_t width,
                                                  std::int32_t height) const = 0;

  // Draws the frame whose samples `session` holds (and `kept`, made by keeperFor, has kept)
  // into `rendered`, or leaves the picture as rendered there when the effect fails; answers
  // the effect's result, 0 done. Called from several threads at once, each with a session and
  // a keeper of its own.
  virtual std::int32_t draw(EffectSession& session, FrameTime time, SampleKeeper& kept,
                            RenderedFrame& rendered) const = 0;
};

}  // namespace inkhost
