// Watches the pipeline of one frame and keeps what --dump and --svg write: the edge map
// after each cleanup step, each line kind's chains and curves, and the line image.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "line_sets/line_set_plan.h"
#include "output/svg_strokes.h"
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
  // With line sets, one <g> for each group, of the curves it owns, by InkGroup (empty for a
  // set not drawn), in place of svgGroup.
  std::vector<std::string> setGroups;
};

// With line sets, the SVG draws each set's curves, those whose pixels it owns the most of, in
// its own styles and colour.
struct SvgLineSets {
  struct Group {
    std::string name;  // the set's; empty for the objects in no set
    std::string colour;
    const inkridge::EffectSettings* settings;  // its run's; null for a set not drawn
  };
  std::vector<Group> groups;  // by InkGroup
  std::function<InkGroup(std::size_t pixel)> ownerOf;
};

// What the SVG of a frame needs besides the curves: the styles the frame is drawn with.
struct SvgFrame {
  const inkridge::EffectSettings* settings = nullptr;
  double time = 0;  // as the pipeline hands it to the styles
  std::int32_t width = 0;
  std::int32_t height = 0;
  const SvgLineSets* lineSets = nullptr;  // none: no sets
};

class PipelineRecorder : public inkridge::PipelineObserver {
 public:
  // Between these two the strokes built are also drawn as SVG groups, with the frame's
  // settings and time; `frame` must outlive the pipeline's run.
  void beginSvg(const SvgFrame& frame);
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
  // With line sets, each set's name and colour, for the SVG's groups.
  std::vector<std::pair<std::string, std::string>> svgSets;

 private:
  LineKindRecord& recordOf(inkridge::LineKind kind);
  // The group of `strokes` in the style that `settings` give their kind; none when the
  // pipeline has no such style (it fails such a frame itself).
  std::optional<std::string> svgGroupOf(inkridge::LineKind kind, const inkridge::StrokeSet& strokes,
                                        const inkridge::EffectSettings& settings,
                                        const std::string& id, const SvgCurves& curves) const;

  std::optional<SvgFrame> svg_;
  std::vector<InkGroup> curveOwners_;  // with line sets, of the kind traced last, by curve
};

// The SVG document of a frame's strokes, silhouettes and creases in separate groups; with line
// sets, those of the objects in no set, then a group for each set drawn that holds its own.
std::string svgDocument(std::int32_t width, std::int32_t height, const PipelineRecorder& record);

}  // namespace inkhost
