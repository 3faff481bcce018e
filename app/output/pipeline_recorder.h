// Watches the pipeline of one frame and keeps what --dump and --svg write: the edge map
// after each cleanup step, each line kind's chains and curves, and the line image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/pipeline_observer.h"

namespace inkhost {

// Three bytes per pixel, rows without padding.
struct RgbSnapshot {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

struct LineKindRecord {
  std::string chainsJson;  // [[[x, y, depth], ...], ...]
  std::string curvesJson;  // [[{"x": [4], "y": [4], "depth": [4]}, ...], ...]
  std::string svgPaths;    // one <path> per curve
};

class PipelineRecorder : public inkridge::PipelineObserver {
 public:
  void edgesDetected(const inkridge::ByteImage& edgeMap) override;
  void creasesSuppressed(const inkridge::ByteImage& edgeMap) override;
  void edgesThinned(const inkridge::ByteImage& edgeMap) override;
  void chainsTraced(inkridge::LineKind kind, const inkridge::ChainSet& chains) override;
  void strokesBuilt(inkridge::LineKind kind, const inkridge::StrokeSet& strokes) override;
  void linesDrawn(const inkridge::ByteImage& lineImage) override;

  RgbSnapshot detected;
  RgbSnapshot suppressed;
  RgbSnapshot thinned;
  RgbSnapshot lines;
  LineKindRecord silhouette;
  LineKindRecord crease;

 private:
  LineKindRecord& recordOf(inkridge::LineKind kind);
};

// The SVG document of a frame's curves, silhouettes and creases in separate groups.
std::string svgDocument(std::int32_t width, std::int32_t height, const PipelineRecorder& record);

}  // namespace inkhost
