#include "pipeline/render_lines.h"

#include <exception>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/byte_image.h"
#include "frame/line_kind.h"
#include "frame/render_job.h"
#include "frame/saturating_trunc.h"
#include "pipeline/compositing.h"
#include "pipeline/pipeline_observer.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"

namespace inkridge {
namespace {

constexpr std::int32_t kSucceeded = 0;
constexpr std::int32_t kFailed = -1;

// Lengths of the style parameters are in output pixels, and coverage is shaded for a display
// gamma of 2.2: the same for every style and both line kinds.
constexpr double kResolution = 72.0;
constexpr double kGamma = 2.2;

class FrameDriver {
 public:
  FrameDriver(RenderJob& job, const EffectSettings& settings, double time,
              ProgressFunction progress, PipelineObserver* observer)
      : job_(job), settings_(settings), time_(time), progress_(progress), observer_(observer) {}

  // False when the frame cannot be drawn; allocation failures leave as exceptions. The job's
  // colour rows change only in the last step, so a failed frame keeps the rendered picture.
  bool run();

 private:
  void report(std::int32_t percent) const {
    if (progress_ != nullptr) progress_(percent);
  }
  // Draws one line kind's strokes with the style its settings name; false when the index
  // names no style or the stored cells are fewer than that style's parameters.
  bool drawLineKind(const StrokeSet& strokes, std::int32_t styleIndex,
                    const HostArray<ParameterCell>& cells, ByteImage& lineImage) const;

  RenderJob& job_;
  const EffectSettings& settings_;
  double time_;
  ProgressFunction progress_;
  PipelineObserver* observer_;
};

bool FrameDriver::run() {
  report(0);
  if (job_.width < 0 || job_.width > RenderJob::kMaximumSide || job_.height < 0 ||
      job_.height > RenderJob::kMaximumSide) {
    return false;
  }
  const auto width = static_cast<std::uint16_t>(job_.width);
  const auto height = static_cast<std::uint16_t>(job_.height);
  // The working objects, in the order they are made; they go in reverse on every way out.
  ByteImage edgeMap;
  edgeMap.create(static_cast<std::uint16_t>(width + 2), static_cast<std::uint16_t>(height + 2), 0);
  ChainSet silhouetteChains;
  StrokeSet silhouetteStrokes;
  ChainSet creaseChains;
  StrokeSet creaseStrokes;

  detectEdges(edgeMap, job_, static_cast<double>(settings_.depthThreshold),
              static_cast<double>(settings_.creaseAngle), static_cast<double>(settings_.fadeNear),
              static_cast<double>(settings_.fadeFar), settings_.idChangeIsCrease != 0);
  if (observer_ != nullptr) observer_->edgesDetected(edgeMap);
  report(10);

  suppressCreases(edgeMap, saturatingTrunc(settings_.creaseClearRadius));
  if (observer_ != nullptr) observer_->creasesSuppressed(edgeMap);
  thinEdges(edgeMap);
  if (observer_ != nullptr) observer_->edgesThinned(edgeMap);
  report(20);

  // Tracing compares depth values 0 to 255, so it takes the depth jump as a whole number.
  const std::int32_t linkThreshold = saturatingTrunc(settings_.depthThreshold);
  const double tolerance = settings_.fitTolerance;
  silhouetteChains.trace(edgeMap, LineKind::silhouette, linkThreshold, settings_.minChainLength);
  if (observer_ != nullptr) observer_->chainsTraced(LineKind::silhouette, silhouetteChains);
  report(30);
  silhouetteStrokes.build(silhouetteChains, tolerance);
  if (observer_ != nullptr) observer_->strokesBuilt(LineKind::silhouette, silhouetteStrokes);
  report(40);

  creaseChains.trace(edgeMap, LineKind::crease, linkThreshold, settings_.minChainLength);
  if (observer_ != nullptr) observer_->chainsTraced(LineKind::crease, creaseChains);
  // The map is done with; the line image, made only now, can take over its memory, which the
  // frame has already touched, instead of pages the system must first hand out and clear.
  edgeMap.release();
  ByteImage lineImage;
  lineImage.create(width, height, 255);
  report(50);
  creaseStrokes.build(creaseChains, tolerance);
  if (observer_ != nullptr) observer_->strokesBuilt(LineKind::crease, creaseStrokes);
  report(55);

  // Creases are drawn second, over the silhouettes.
  if (!drawLineKind(silhouetteStrokes, settings_.silhouetteStyle, settings_.silhouetteCells,
                    lineImage)) {
    return false;
  }
  report(60);
  if (!drawLineKind(creaseStrokes, settings_.creaseStyle, settings_.creaseCells, lineImage)) {
    return false;
  }
  if (observer_ != nullptr) observer_->linesDrawn(lineImage);
  report(80);
  report(100);

  composite(lineImage, job_.colourRows.data());
  return true;
}

bool FrameDriver::drawLineKind(const StrokeSet& strokes, std::int32_t styleIndex,
                               const HostArray<ParameterCell>& cells, ByteImage& lineImage) const {
  const StrokeStyle* style = styleAt(styleIndex);
  if (style == nullptr) return false;
  if (cells.size() < static_cast<std::size_t>(style->parameterCount())) return false;
  const HostArray<double> values = style->cellsToValues(cells.data());
  style->draw(strokes, lineImage, values.data(), time_, kResolution, kGamma);
  return true;
}

}  // namespace

std::int32_t renderLines(RenderJob& job, const EffectSettings& settings, float time,
                         ProgressFunction progress, PipelineObserver* observer) {
  try {
    FrameDriver driver(job, settings, static_cast<double>(time), progress, observer);
    return driver.run() ? kSucceeded : kFailed;
  } catch (const std::exception&) {
    // Every working object is gone by now; the colour rows were not touched.
    return kFailed;
  }
}

}  // namespace inkridge
