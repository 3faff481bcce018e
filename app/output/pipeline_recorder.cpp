#include "output/pipeline_recorder.h"

#include <algorithm>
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

// The group that owns the most of each chain's pixels (the first of equals).
std::vector<InkGroup> curveOwners(const inkridge::ChainSet& chains, const SvgLineSets& lineSets) {
  std::vector<InkGroup> owners;
  std::vector<std::size_t> counts(lineSets.groups.size());
  for (std::int32_t c = 0; c < chains.chainCount(); ++c) {
    const inkridge::EdgeChain& chain = chains.chain(c);
    std::fill(counts.begin(), counts.end(), 0);
    for (std::int32_t p = 0; p < chain.pointCount(); ++p) {
      const inkridge::ChainPoint& point = chain.point(p);
      // A chain's columns are one more than its pixels'.
      const auto pixel =
          static_cast<std::size_t>(point.y) * static_cast<std::size_t>(chains.width) +
          static_cast<std::size_t>(point.x - 1);
      ++counts[lineSets.ownerOf(pixel)];
    }
    owners.push_back(
        static_cast<InkGroup>(std::max_element(counts.begin(), counts.end()) - counts.begin()));
  }
  return owners;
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

void PipelineRecorder::beginSvg(const SvgFrame& frame) {
  svg_ = frame;
  svgSets.clear();
  if (frame.lineSets == nullptr) return;
  for (const SvgLineSets::Group& group : frame.lineSets->groups) {
    if (!group.name.empty()) svgSets.emplace_back(group.name, group.colour);
  }
}

void PipelineRecorder::chainsTraced(inkridge::LineKind kind, const inkridge::ChainSet& chains) {
  recordOf(kind).chainsJson = chainsJson(chains);
  if (svg_ && svg_->lineSets) curveOwners_ = curveOwners(chains, *svg_->lineSets);
}

void PipelineRecorder::strokesBuilt(inkridge::LineKind kind, const inkridge::StrokeSet& strokes) {
  LineKindRecord& record = recordOf(kind);
  record.curvesJson = curvesJson(strokes);
  if (!svg_) return;
  const char* kindName = kind == inkridge::LineKind::silhouette ? "silhouettes" : "creases";
  if (svg_->lineSets == nullptr) {
    record.svgGroup = svgGroupOf(kind, strokes, *svg_->settings, kindName, {}).value_or("");
    return;
  }
  const std::vector<SvgLineSets::Group>& groups = svg_->lineSets->groups;
  record.setGroups.assign(groups.size(), "");
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].settings == nullptr) continue;
    SvgCurves curves{groups[g].colour, std::vector<bool>(curveOwners_.size())};
    for (std::size_t c = 0; c < curveOwners_.size(); ++c) curves.drawn[c] = curveOwners_[c] == g;
    // The objects in no set keep the groups' plain ids; a set's are prefixed with its name.
    const std::string id = groups[g].name.empty() ? kindName : groups[g].name + "." + kindName;
    record.setGroups[g] = svgGroupOf(kind, strokes, *groups[g].settings, id, curves).value_or("");
  }
}

std::optional<std::string> PipelineRecorder::svgGroupOf(inkridge::LineKind kind,
                                                        const inkridge::StrokeSet& strokes,
                                                        const inkridge::EffectSettings& settings,
                                                        const std::string& id,
                                                        const SvgCurves& curves) const {
  const bool isSilhouette = kind == inkridge::LineKind::silhouette;
  const inkridge::StrokeStyle* style =
      inkridge::styleAt(isSilhouette ? settings.silhouetteStyle : settings.creaseStyle);
  const auto& cells = isSilhouette ? settings.silhouetteCells : settings.creaseCells;
  // The pipeline fails such a frame itself, and a failed frame has no SVG.
  if (style == nullptr || cells.size() < static_cast<std::size_t>(style->parameterCount())) {
    return std::nullopt;
  }
  const auto values = style->cellsToValues(cells.data());
  return svgStrokeGroup(id, strokes, *style, values.data(), svg_->time, svg_->width, svg_->height,
                        curves);
}

LineKindRecord& PipelineRecorder::recordOf(inkridge::LineKind kind) {
  return kind == inkridge::LineKind::silhouette ? silhouette : crease;
}

std::string svgDocument(std::int32_t width, std::int32_t height, const PipelineRecorder& record) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\">\n"
      "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  if (record.svgSets.empty()) {
    return svg + record.silhouette.svgGroup + record.crease.svgGroup + "</svg>\n";
  }
  // The objects in no set come last among the groups.
  svg += record.silhouette.setGroups.back() + record.crease.setGroups.back();
  for (std::size_t set = 0; set < record.svgSets.size(); ++set) {
    const std::string groups = record.silhouette.setGroups[set] + record.crease.setGroups[set];
    if (groups.empty()) continue;  // not drawn
    const auto& [name, colour] = record.svgSets[set];
    svg += "  <g id=\"" + name + "\" stroke=\"" + colour + "\">\n" + groups + "  </g>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace inkhost
