// What every style's draw shares: its prepared working copy of the drawing values, the
// supersampling factor and buffer size, the scale from stroke coordinates to buffer pixels,
// lengths in buffer pixels, and the walk along the curves.
#pragma once

#include <cstdint>

#include "curves/bezier_segment.h"
#include "curves/stroke_curve.h"
#include "curves/stroke_set.h"
#include "frame/byte_image.h"
#include "frame/saturating_trunc.h"
#include "host/host_memory.h"
#include "styles/stroke_style.h"

namespace inkridge {

// One point of the walk, in buffer pixels, with its depth value (0 far, 255 near).
struct StrokeSample {
  double x;
  double y;
  double depth;
};

class DrawingSetup {
 public:
  // Copies and prepares the values (the caller's array is left alone) and derives the buffer
  // size and scale. Allocates only the working copy.
  DrawingSetup(const StrokeStyle& style, const StrokeSet& strokes, const ByteImage& image,
               const double* values, double resolution);

  // True when nothing can be drawn: the stroke set has no frame size to scale from, or the
  // supersampling value was no number.
  bool drawsNothing() const { return drawsNothing_; }

  double prepared(std::int32_t i) const { return values_[static_cast<std::size_t>(i)]; }
  std::int32_t whole(std::int32_t i) const { return saturatingTrunc(prepared(i)); }
  // Length parameter i in buffer pixels.
  double length(std::int32_t i) const {
    return static_cast<double>(supersampling) * prepared(i) * resolution_ * (1.0 / 72);
  }

  StrokeSample sampleAt(const BezierSegment& segment, double t) const {
    return {segment.evalX(t) * scaleX, segment.evalY(t) * scaleY, segment.evalDepth(t)};
  }

  // Walks every segment of the curve from t = 0 in steps of about one buffer pixel, divided
  // further by stepDivisor, calling visit(segment, t, speed) at each sample. The end t = 1 is
  // reached only as t = 0 of the next segment or by a step that lands below 1.000001.
  template <class Visit>
  void walk(const StrokeCurve& curve, double stepDivisor, Visit&& visit) const {
    const double pixelStep = 2 / (scaleX + scaleY);
    const std::int32_t segmentCount = curve.segmentCount();
    for (std::int32_t j = 0; j < segmentCount; ++j) {
      const BezierSegment& segment = curve.segment(j);
      double t = 0;
      for (;;) {
        const double speed = segment.speed(t);
        visit(segment, t, speed);
        const double next = t + pixelStep / (speed + 0.01) / stepDivisor;
        // A step that no longer moves t (an infinitely fast segment) would never end.
        if (!(next > t) || !(next < 1.000001)) break;
        t = next;
      }
    }
  }

  std::int32_t supersampling = 0;  // s, sub-pixels per pixel along each axis
  std::int64_t bufferWidth = 0;    // s times the image's width
  std::int64_t bufferHeight = 0;
  double scaleX = 0;  // buffer pixels per stroke-set pixel
  double scaleY = 0;

 private:
  HostArray<double> values_;
  double resolution_;
  bool drawsNothing_ = false;
};

}  // namespace inkridge
