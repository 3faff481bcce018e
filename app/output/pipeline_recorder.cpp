#include "output/pipeline_recorder.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "frame/byte_image.h"
#include "output/svg_strokes.h"
#include "styles/style_registry.h"

namespace inkhost {
namespace {

// Keys in the order the dump documents them: x, y, depth.
using Json = nlohmann::ordered_json;

RgbSnapshot snapshot(const inkridge::ByteImage& image) {
  RgbSnapshot copy;
  copy.width = image.width;
  copy.height = image.height;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  copy.rgb.resize(rowBytes * image.height);
  for (std::size_t y = 0; y < image.height; ++y) {
    std::memcpy(copy.rgb.data() + y * rowBytes, image.pixels + y * image.stride, rowBytes);
  }
  return copy;
}

// Whole values as integers, so that 12.0 is written "12", as the shortest text that reads
// back as the same double is; -0 stays a double to keep its sign.
Json number(double value) {
  const bool whole = std::trunc(value) == value && std::abs(value) < 9007199254740992.0;
  if (whole && !(value == 0 && std::signbit(value))) return static_cast<std::int64_t>(value);
  return value;
}

Json controls(const double (&values)[4]) {
  Json list = Json::array();
  for (const double value : values) list.push_back(number(value));
  return list;
}

std::string text(const Json& json) { return json.dump() + "\n"; }

std::string chainsJson(const inkridge::ChainSet& chains) {
  Json list = Json::array();
  for (std::int32_t c = 0; c < chains.chainCount(); ++c) {
    const inkridge::EdgeChain& chain = chains.chain(c);
    Json points = Json::array();
    for (std::int32_t p = 0; p < chain.pointCount(); ++p) {
      const inkridge::ChainPoint& point = chain.point(p);
      points.push_back({point.x, point.y, point.depth});
    }
    list.push_back(std::move(points));
  }
  return text(list);
}

std::string curvesJson(const inkridge::StrokeSet& strokes) {
  Json list = Json::array();
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    const inkridge::StrokeCurve& curve = strokes.curve(c);
    Json segments = Json::array();
    for (std::int32_t s = 0; s < curve.segmentCount(); ++s) {
      const inkridge::BezierSegment& segment = curve.segment(s);
      segments.push_back({{"x", controls(segment.x)},
                          {"y", controls(segment.y)},
                          {"depth", controls(segment.depth)}});
    }
    list.push_back(std::move(segments));
  }
  return text(list);
}

}  // namespace

void PipelineRecorder::edgesDetected(const inkridge::ByteImage& edgeMap) {
  detected = snapshot(edgeMap);
}
void PipelineRecorder::creasesSuppressed(const inkridge::ByteImage& edgeMap) {
  suppressed = snapshot(edgeMap);
}
void PipelineRecorder::edgesThinned(const inkridge::ByteImage& edgeMap) {
  thinned = snapshot(edgeMap);
}
void PipelineRecorder::linesDrawn(const inkridge::ByteImage& lineImage) {
  lines = snapshot(lineImage);
}

void PipelineRecorder::chainsTraced(inkridge::LineKind kind, const inkridge::ChainSet& chains) {
  recordOf(kind).chainsJson = chainsJson(chains);
}

void PipelineRecorder::strokesBuilt(inkridge::LineKind kind, const inkridge::StrokeSet& strokes) {
  LineKindRecord& record = recordOf(kind);
  record.curvesJson = curvesJson(strokes);
  if (!svg_) return;
  const bool isSilhouette = kind == inkridge::LineKind::silhouette;
  const inkridge::EffectSettings& settings = *svg_->settings;
  const inkridge::StrokeStyle* style =
      inkridge::styleAt(isSilhouette ? settings.silhouetteStyle : settings.creaseStyle);
  const auto& cells = isSilhouette ? settings.silhouetteCells : settings.creaseCells;
  // The pipeline fails such a frame itself, and a failed frame has no SVG.
  if (style == nullptr || cells.size() < static_cast<std::size_t>(style->parameterCount())) {
    return;
  }
  const auto values = style->cellsToValues(cells.data());
  record.svgGroup = svgStrokeGroup(isSilhouette ? "silhouettes" : "creases", strokes, *style,
                                   values.data(), svg_->time, svg_->width, svg_->height);
}

LineKindRecord& PipelineRecorder::recordOf(inkridge::LineKind kind) {
  return kind == inkridge::LineKind::silhouette ? silhouette : crease;
}

std::string svgDocument(std::int32_t width, std::int32_t height, const PipelineRecorder& record) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\">\n"
         "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
         record.silhouette.svgGroup + record.crease.svgGroup + "</svg>\n";
}

}  // namespace inkhost
