// Watches one frame's pipeline: the intermediate results, as each stage leaves them. The
// command line's inspection output and SVG export are observers; without one the pipeline
// pays nothing.
#pragma once

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "frame/byte_image.h"
#include "frame/line_kind.h"

namespace inkridge {

class PipelineObserver {
 public:
  virtual ~PipelineObserver() = default;

  virtual void edgesDetected(const ByteImage& /*edgeMap*/) {}
  virtual void creasesSuppressed(const ByteImage& /*edgeMap*/) {}
  virtual void edgesThinned(const ByteImage& /*edgeMap*/) {}
  virtual void chainsTraced(LineKind /*kind*/, const ChainSet& /*chains*/) {}
  virtual void strokesBuilt(LineKind /*kind*/, const StrokeSet& /*strokes*/) {}
  // The line image with both line kinds drawn, before it replaces the frame's colours.
  virtual void linesDrawn(const ByteImage& /*lineImage*/) {}
};

}  // namespace inkridge
