#include "output/svg_strokes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "abi/settings_table.h"
#include "frame/byte_image.h"
#include "styles/drawing_functions.h"
#include "styles/drawing_setup.h"
#include "styles/ink_brush_style.h"
#include "styles/pen_style.h"
#include "styles/pencil_style.h"
#include "styles/wiggle_lines_style.h"

namespace inkhost {
namespace {

using inkridge::BezierSegment;
using inkridge::DrawingSetup;
using inkridge::StrokeCurve;
using inkridge::StrokeSample;
using inkridge::StrokeSet;
using inkridge::StrokeStyle;
namespace settings_table = inkridge::settings_table;

// The pipeline's resolution: the styles' lengths are in picture pixels.
constexpr double kResolution = 72.0;

// The shortest text that reads back as the same double.
std::string number(double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

// How a run of a path looks: its width in picture pixels and its opacity.
struct StrokeLook {
  double width;
  double opacity = 1;
  bool operator==(const StrokeLook&) const = default;
};

struct Point {
  double x;
  double y;
  bool operator==(const Point&) const = default;
};

// Collects one path element per run of equal look.
class PathList {
 public:
  explicit PathList(std::string& svg, std::string indent) : svg_(svg), indent_(std::move(indent)) {}
  ~PathList() { flush(); }
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;

  // Continues the path with a cubic from where it stands (or moves to `from` first), in a
  // new path when the look changes.
  void curve(const StrokeLook& look, const Point& from, const Point& c1, const Point& c2,
             const Point& to) {
    startAt(look, from);
    data_ += " C " + text(c1) + " " + text(c2) + " " + text(to);
    last_ = to;
  }

  void line(const StrokeLook& look, const Point& from, const Point& to) {
    startAt(look, from);
    data_ += " L " + text(to);
    last_ = to;
  }

  // Ends the current path: the next piece starts a path of its own.
  void flush() {
    if (data_.empty()) return;
    svg_ += indent_ + "<path d=\"" + data_ + "\" stroke-width=\"" + number(look_.width) + "\"";
    if (look_.opacity != 1) svg_ += " stroke-opacity=\"" + number(look_.opacity) + "\"";
    svg_ += "/>\n";
    data_.clear();
  }

 private:
  static std::string text(const Point& p) { return number(p.x) + " " + number(p.y); }

  void startAt(const StrokeLook& look, const Point& from) {
    if (!data_.empty() && !(look == look_)) flush();
    if (data_.empty()) {
      look_ = look;
      data_ = "M " + text(from);
    } else if (!(from == last_)) {
      // A gap between segments stays a gap instead of a drawn connection.
      data_ += " M " + text(from);
    }
  }

  std::string& svg_;
  std::string indent_;
  std::string data_;
  StrokeLook look_{0};
  Point last_{0, 0};
};

// Positions and lengths of the raster's buffer, in picture pixels.
class PictureScale {
 public:
  explicit PictureScale(const DrawingSetup& setup)
      : s_(setup.supersampling), scaleX_(setup.scaleX), scaleY_(setup.scaleY) {}

  // A point of a stroke curve, moved by (dx, dy) buffer pixels.
  Point at(double x, double y, double dx = 0, double dy = 0) const {
    return {(x * scaleX_ + dx) / s_, (y * scaleY_ + dy) / s_};
  }
  // The centre of a disc stamped with its corner sub-pixel at (x, y).
  Point subpixelCentre(std::int64_t x, std::int64_t y) const {
    return {(static_cast<double>(x) + 0.5) / s_, (static_cast<double>(y) + 0.5) / s_};
  }
  // A disc of whole radius r covers 2r + 1 sub-pixels across.
  double discWidth(double r) const { return (2 * r + 1) / s_; }
  double length(double bufferPixels) const { return bufferPixels / s_; }

 private:
  double s_;
  double scaleX_;
  double scaleY_;
};

// The part of a segment from t0 to t1, as a cubic of its own (de Casteljau).
struct Cubic {
  double x[4];
  double y[4];
  double depth[4];
};

void keepBefore(double (&p)[4], double t) {
  const double a = p[0] + (p[1] - p[0]) * t, b = p[1] + (p[2] - p[1]) * t;
  const double c = p[2] + (p[3] - p[2]) * t, ab = a + (b - a) * t, bc = b + (c - b) * t;
  p[1] = a;
  p[2] = ab;
  p[3] = ab + (bc - ab) * t;
}

void keepAfter(double (&p)[4], double t) {
  const double a = p[0] + (p[1] - p[0]) * t, b = p[1] + (p[2] - p[1]) * t;
  const double c = p[2] + (p[3] - p[2]) * t, ab = a + (b - a) * t, bc = b + (c - b) * t;
  p[0] = ab + (bc - ab) * t;
  p[1] = bc;
  p[2] = c;
}

Cubic pieceOf(const BezierSegment& segment, double t0, double t1) {
  Cubic piece;
  std::copy(segment.x, segment.x + 4, piece.x);
  std::copy(segment.y, segment.y + 4, piece.y);
  std::copy(segment.depth, segment.depth + 4, piece.depth);
  for (double(*controls)[4] : {&piece.x, &piece.y, &piece.depth}) {
    if (t1 < 1) keepBefore(*controls, t1);
    if (t0 > 0) keepAfter(*controls, t0 / t1);
  }
  return piece;
}

// A control point's offset in buffer pixels, from its depth; none: the curve itself.
using Offset = std::function<Point(double depth)>;

// The look of the stroke at one sample of the style's walk; none where it draws nothing.
using LookAt =
    std::function<std::optional<StrokeLook>(const BezierSegment&, double t, double speed)>;

// A curve in runs of one look: the look is taken at every sample of the style's own walk,
// and a segment is cut where it changes, so that the widths change where the raster's do.
void appendCurve(PathList& paths, const PictureScale& scale, const DrawingSetup& setup,
                 const StrokeCurve& curve, const LookAt& lookAt, const Offset& offset = nullptr) {
  const BezierSegment* segment = nullptr;
  double start = 0;
  std::optional<StrokeLook> look;
  const auto emit = [&](double end) {
    if (!look) {
      paths.flush();
      return;
    }
    const Cubic piece = pieceOf(*segment, start, end);
    Point p[4];
    for (int i = 0; i < 4; ++i) {
      const Point d = offset ? offset(piece.depth[i]) : Point{0, 0};
      p[i] = scale.at(piece.x[i], piece.y[i], d.x, d.y);
    }
    paths.curve(*look, p[0], p[1], p[2], p[3]);
  };
  setup.walk(curve, 1, [&](const BezierSegment& sampled, double t, double speed) {
    const std::optional<StrokeLook> now = lookAt(sampled, t, speed);
    if (&sampled != segment) {
      if (segment != nullptr) emit(1);
      segment = &sampled;
      start = t;
      look = now;
    } else if (now != look) {
      emit(t);
      start = t;
      look = now;
    }
  });
  if (segment != nullptr) emit(1);
}

bool isDrawn(const std::vector<bool>& drawn, std::int32_t curve) {
  return drawn.empty() || drawn[static_cast<std::size_t>(curve)];
}

// Every curve drawn a list of paths of its own.
void appendCurves(std::string& svg, const PictureScale& scale, const DrawingSetup& setup,
                  const StrokeSet& strokes, const std::vector<bool>& drawn, const LookAt& lookAt) {
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    if (!isDrawn(drawn, c)) continue;
    PathList paths(svg, "    ");
    appendCurve(paths, scale, setup, strokes.curve(c), lookAt);
  }
}

void penPaths(std::string& svg, const StrokeSet& strokes, const std::vector<bool>& drawn,
              const DrawingSetup& setup) {
  const PictureScale scale(setup);
  const double r0 = setup.length(settings_table::pen::kRadius);
  const double percentage = setup.prepared(settings_table::pen::kDepthToRadius);
  const LookAt lookAt = [&](const BezierSegment& segment, double t, double) {
    const double r = inkridge::depthScaledRadius(segment.evalDepth(t), percentage, r0);
    return std::optional<StrokeLook>(StrokeLook{scale.discWidth(r)});
  };
  appendCurves(svg, scale, setup, strokes, drawn, lookAt);
}

// The graphite shows only where its pressure beats the paper's grain, which it does less and
// less towards the rim: the stroke is as wide as the inner half of the disc, where the
// pressure is at least three quarters of its centre's, and as opaque as that pressure.
void pencilPaths(std::string& svg, const StrokeSet& strokes, const std::vector<bool>& drawn,
                 const DrawingSetup& setup) {
  const PictureScale scale(setup);
  const inkridge::PencilShape pencil{setup.length(settings_table::pencil::kRadius),
                                     setup.whole(settings_table::pencil::kPressure) * 0.01,
                                     setup.whole(settings_table::pencil::kDepthToRadius) * 0.01,
                                     setup.whole(settings_table::pencil::kDepthToPressure) * 0.01};
  const LookAt lookAt = [&](const BezierSegment& segment, double t,
                            double) -> std::optional<StrokeLook> {
    const inkridge::PencilStamp stamp = inkridge::pencilStamp(pencil, segment.evalDepth(t));
    // A disc of radius 0 lays down nothing.
    if (stamp.radius <= 0) return std::nullopt;
    // In hundredths: the pressure changes with every sample where the depth does.
    const double opacity = std::round(std::clamp(stamp.pressure, 0.0, 1.0) * 100) / 100;
    return StrokeLook{scale.length(stamp.radius), opacity};
  };
  appendCurves(svg, scale, setup, strokes, drawn, lookAt);
}

// Every hair a path of its own around the curve: its offset on the ring follows the depth,
// its width fades from the curve's start to its end, measured along the style's own walk.
void inkBrushPaths(std::string& svg, const StrokeSet& strokes, const std::vector<bool>& drawn,
                   const DrawingSetup& setup) {
  const PictureScale scale(setup);
  const inkridge::BrushShape brush{setup.supersampling,
                                   setup.whole(settings_table::ink_brush::kNumberOfHairs),
                                   setup.prepared(settings_table::ink_brush::kDistanceOfHairs),
                                   setup.length(settings_table::ink_brush::kRadiusOfHairs),
                                   setup.whole(settings_table::ink_brush::kIrregularityOfDistance),
                                   setup.whole(settings_table::ink_brush::kIrregularityOfRadius),
                                   kResolution};
  const double ringPercentage = setup.prepared(settings_table::ink_brush::kDepthToHairDistance);
  const double fadePercentage = setup.prepared(settings_table::ink_brush::kFadeOut);
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    if (!isDrawn(drawn, c)) continue;
    const StrokeCurve& curve = strokes.curve(c);
    // The fade runs over the curve's own length, so that length is measured first.
    double total = 0;
    setup.walk(curve, 1, [&](const BezierSegment&, double, double speed) { total += speed; });
    if (total == 0) continue;
    for (std::int32_t h = 0; h < brush.hairCount; ++h) {
      const inkridge::BrushHair hair = inkridge::brushHair(brush, h);
      double done = 0;
      const LookAt lookAt = [&](const BezierSegment&, double,
                                double speed) -> std::optional<StrokeLook> {
        const double fade = 1 - ((done / total) * fadePercentage) * 0.01;
        done += speed;
        // The raster's hair covers the sub-pixels whose whole distance is within the radius;
        // faded below 0 it covers none.
        const double radius = fade * hair.radius;
        if (radius < 0) return std::nullopt;
        return StrokeLook{scale.discWidth(std::floor(radius))};
      };
      const Offset onTheRing = [&](double depth) {
        const double ring = inkridge::depthFactor(depth, ringPercentage);
        return Point{ring * hair.dx + 0.5, ring * hair.dy + 0.5};
      };
      svg += "    <g class=\"hair\">\n";
      {
        PathList paths(svg, "      ");
        appendCurve(paths, scale, setup, curve, lookAt, onTheRing);
      }
      svg += "    </g>\n";
    }
  }
}

// One wiggly line of one curve as polylines: a point is kept once it is about a picture pixel
// from the last one kept, or where the width changes.
class WigglePolyline {
 public:
  WigglePolyline() : paths_(svg_, "      ") {}

  void add(const Point& p, double width) {
    if (!last_) {
      last_ = p;
      width_ = width;
      return;
    }
    const double dx = p.x - last_->x;
    const double dy = p.y - last_->y;
    if (dx * dx + dy * dy < 1 && width == width_) {
      pending_ = p;
      return;
    }
    paths_.line({width_}, *last_, p);
    last_ = p;
    pending_.reset();
    width_ = width;
  }

  // The line's group, with the points still pending drawn.
  std::string finish() {
    if (pending_) paths_.line({width_}, *last_, *pending_);
    paths_.flush();
    return svg_.empty() ? "" : "    <g class=\"line\">\n" + svg_ + "    </g>\n";
  }

 private:
  std::string svg_;
  PathList paths_;
  std::optional<Point> last_;
  std::optional<Point> pending_;
  double width_ = 0;
};

// Each line through the disc centres the style itself computes along its walk.
void wiggleLinesPaths(std::string& svg, const StrokeSet& strokes, const std::vector<bool>& drawn,
                      const DrawingSetup& setup, double time) {
  const PictureScale scale(setup);
  inkridge::WiggleDisplacement lines(setup, time);
  for (std::int32_t c = 0; c < strokes.curveCount(); ++c) {
    if (!isDrawn(drawn, c)) continue;
    std::vector<WigglePolyline> polylines(static_cast<std::size_t>(lines.lineCount()));
    setup.walk(
        strokes.curve(c), lines.stepDivisor(), [&](const BezierSegment& segment, double t, double) {
          const StrokeSample at = setup.sampleAt(segment, t);
          const double width = scale.discWidth(static_cast<double>(lines.radiusAt(at.depth)));
          lines.moveTo(at);
          for (std::int32_t k = 0; k < lines.lineCount(); ++k) {
            std::int64_t x;
            std::int64_t y;
            lines.centre(k, x, y);
            polylines[static_cast<std::size_t>(k)].add(scale.subpixelCentre(x, y), width);
          }
        });
    for (WigglePolyline& polyline : polylines) svg += polyline.finish();
  }
}

}  // namespace

std::string svgStrokeGroup(const std::string& id, const StrokeSet& strokes,
                           const StrokeStyle& style, const double* values, double time,
                           std::int32_t width, std::int32_t height, const SvgCurves& curves) {
  // Only the picture's size matters to the setup: nothing is drawn into it.
  inkridge::ByteImage frame;
  frame.width = static_cast<std::uint16_t>(width);
  frame.height = static_cast<std::uint16_t>(height);
  const DrawingSetup setup(style, strokes, frame, values, kResolution);
  std::string svg = "  <g id=\"" + id + "\" class=\"" + std::string(style.name()) +
                    "\" fill=\"none\" stroke=\"" + curves.colour +
                    "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  const std::vector<bool>& drawn = curves.drawn;
  if (!setup.drawsNothing()) {
    if (dynamic_cast<const inkridge::PenStyle*>(&style)) {
      penPaths(svg, strokes, drawn, setup);
    } else if (dynamic_cast<const inkridge::PencilStyle*>(&style)) {
      pencilPaths(svg, strokes, drawn, setup);
    } else if (dynamic_cast<const inkridge::InkBrushStyle*>(&style)) {
      inkBrushPaths(svg, strokes, drawn, setup);
    } else if (dynamic_cast<const inkridge::WiggleLinesStyle*>(&style)) {
      wiggleLinesPaths(svg, strokes, drawn, setup, time);
    }
  }
  return svg + "  </g>\n";
}

}  // namespace inkhost
