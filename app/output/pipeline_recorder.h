// Watches the pipeline of one frame and keeps what --dump and --svg write: the edge map
// after each cleanup step, each line kind's chains and curves, and the line image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/pipeline_observer.h"
#include "settings/effect_settings.h"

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
  std::string svgGroup;    // the kind's strokes as its style draws them, one <g>
};

// What the SVG of a frame needs besides the curves: the styles the frame is drawn with.
struct SvgFrame {
  const inkridge::EffectSettings* settings = nullptr;
  double time = 0;  // as the pipeline hands it to the styles
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class PipelineRecorder : public inkridge::PipelineObserver {
 public:
  // Between these two the strokes built are also drawn as SVG groups, with the frame's
  // settings and time; `frame` must outlive the pipeline's run.
  void beginSvg(const SvgFrame& frame) { svg_ = frame; }
  void endSvg() { svg_.reset(); }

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

  std::optional<SvgFrame> svg_;
};

// The SVG document of a frame's strokes, silhouettes and creases in separate groups.
std::string svgDocument(std::int32_t width, std::int32_t height, const PipelineRecorder& record);

}  // namespace inkhost
