// The frames of a render, spread over worker threads that each have their own effect
// instance. Every frame is read, rendered and written on its own, so the files written do
// not depend on the number of workers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/frame_outputs.h"
#include "render/frame_renderer.h"
#include "render/frame_source.h"

namespace inkhost {

struct FrameTimings {
  std::int32_t frame = 0;
  double readSeconds = 0;
  double closingSeconds = 0;
  double writeSeconds = 0;
};

// What becomes of a rendered frame besides its picture: the inspection output. Called on
// the worker's thread with the frame's samples and the picture the effect produced.
using FrameInspection = std::function<void(std::int32_t frame, const FrameSamples& samples,
                                           const RenderedFrame& rendered)>;

// Called once a frame's files are all written, one call at a time, in the order frames finish.
using FrameWritten = std::function<void(const FrameTimings& timings, bool effectFailed)>;

struct RenderRun {
  const FrameSource* source = nullptr;
  std::string input;  // what the source reads, for messages: a file name or "the demo scene"
  std::vector<std::int32_t> frames;
  std::size_t jobs = 1;
  const FrameOutputs* outputs = nullptr;
  FrameRendererFactory renderers;
  FrameInspection inspect;  // may be empty
  FrameWritten written;     // may be empty
  bool quiet = false;
  bool progressBar = false;
};

struct RenderSummary {
  std::vector<std::int32_t> failedFrames;  // the effect failed them; written as rendered
  std::optional<std::string> inputError;   // the render stopped here
  std::vector<FrameTimings> timings;       // of every frame written, in frame order
};

RenderSummary runRender(const RenderRun& run);

}  // namespace inkhost
