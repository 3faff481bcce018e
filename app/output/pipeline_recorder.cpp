#include "output/pipeline_recorder.h"

#include <charconv>
#include <cstring>

#include "curves/stroke_set.h"
#include "edges/chain_set.h"
#include "frame/byte_image.h"

namespace inkhost {
namespace {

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

// The shortest text that reads back as the same double.
void appendNumber(std::string& text, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

void appendControls(std::string& text, const char* name, const double (&values)[4]) {
  text += '"';
  text += name;
  text += "\": [";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += ", ";
    appendNumber(text, values[i]);
  }
  text += ']';
}

std::string chainsJson(const inkridge::ChainSet& chains) {
  std::string text = "[";
  for (std::int32_t c = 0; c < chains.chainCount(); ++c) {
    const inkridge::EdgeChain& chain = chains.chain(c);
    text += c > 0 ? ",\n [" : "\n [";
    for (std::int32_t p = 0; p < chain.pointCount(); ++p) {
      const inkridge::ChainPoint& point = chain.point(p);
      if (p > 0) text += ", ";
      text += "[" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
              std::to_string(point.depth) + "]";
    }
    text += ']';
  }
  text += chains.chainCount() > 0 ? "\n]\n" : "]\n";
  return text;
}

std::string curvesJson(const inkridge::StrokeSet& strokes) {
  std::string text = "[";
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    const inkridge::StrokeCurve& curve = strokes.curve(c);
    text += c > 0 ? ",\n [" : "\n [";
    for (std::int32_t s = 0; s < curve.segmentCount(); ++s) {
      const inkridge::BezierSegment& segment = curve.segment(s);
      text += s > 0 ? ",\n  {" : "\n  {";
      appendControls(text, "x", segment.x);
      text += ", ";
      appendControls(text, "y", segment.y);
      text += ", ";
      appendControls(text, "depth", segment.depth);
      text += '}';
    }
    text += curve.segmentCount() > 0 ? "\n ]" : "]";
  }
  text += strokes.curveCount() > 0 ? "\n]\n" : "]\n";
  return text;
}

void appendPoint(std::string& text, double x, double y) {
  appendNumber(text, x);
  text += ' ';
  appendNumber(text, y);
}

// A curve's segments follow each other; where one does not start at the end of the one
// before, the path moves there instead of drawing a connection that is not in the curve.
std::string svgPaths(const inkridge::StrokeSet& strokes) {
  std::string text;
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    const inkridge::StrokeCurve& curve = strokes.curve(c);
    if (curve.segmentCount() == 0) continue;
    std::string data;
    double lastX = 0, lastY = 0;
    for (std::int32_t s = 0; s < curve.segmentCount(); ++s) {
      const inkridge::BezierSegment& segment = curve.segment(s);
      if (s == 0 || segment.x[0] != lastX || segment.y[0] != lastY) {
        data += data.empty() ? "M " : " M ";
        appendPoint(data, segment.x[0], segment.y[0]);
      }
      data += " C ";
      appendPoint(data, segment.x[1], segment.y[1]);
      data += ' ';
      appendPoint(data, segment.x[2], segment.y[2]);
      data += ' ';
      appendPoint(data, segment.x[3], segment.y[3]);
      lastX = segment.x[3];
      lastY = segment.y[3];
    }
    text += "    <path d=\"" + data + "\"/>\n";
  }
  return text;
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
  recordOf(kind).curvesJson = curvesJson(strokes);
  recordOf(kind).svgPaths = svgPaths(strokes);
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
         "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         "  <g id=\"silhouettes\" fill=\"none\" stroke=\"black\" stroke-width=\"1.4\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" +
         record.silhouette.svgPaths +
         "  </g>\n"
         "  <g id=\"creases\" fill=\"none\" stroke=\"black\" stroke-width=\"1\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" +
         record.crease.svgPaths +
         "  </g>\n"
         "</svg>\n";
}

}  // namespace inkhost
