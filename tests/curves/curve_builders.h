// Small builders for the curve tests: chains from point lists and straight segments laid the
// way curve building lays them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "curves/bezier_segment.h"
#include "curves/stroke_curve.h"
#include "edges/edge_chain.h"

namespace inktest {

inline std::unique_ptr<inkridge::EdgeChain> chainOf(
    std::initializer_list<inkridge::ChainPoint> points) {
  auto chain = std::make_unique<inkridge::EdgeChain>();
  for (const inkridge::ChainPoint& point : points) chain->append(point);
  return chain;
}

struct Point3 {
  double x, y, depth;
};

// A straight cubic from `from` to `to` with its inner controls at a third and two thirds.
inline std::unique_ptr<inkridge::BezierSegment> straight(Point3 from, Point3 to) {
  const auto controls = [](double a, double b, double(&c)[4]) {
    c[0] = a;
    c[1] = a * 0.6666666666666666 + b * 0.3333333333333333;
    c[2] = a * 0.3333333333333333 + b * 0.6666666666666666;
    c[3] = b;
  };
  double x[4], y[4], depth[4];
  controls(from.x, to.x, x);
  controls(from.y, to.y, y);
  controls(from.depth, to.depth, depth);
  return std::make_unique<inkridge::BezierSegment>(x, y, depth);
}

// A curve of straight segments through the given points, in order.
inline std::unique_ptr<inkridge::StrokeCurve> polyline(std::initializer_list<Point3> points) {
  auto curve = std::make_unique<inkridge::StrokeCurve>();
  const Point3* previous = nullptr;
  for (const Point3& point : points) {
    if (previous) curve->appendSegment(*straight(*previous, point));
    previous = &point;
  }
  return curve;
}

inline bool sameSegment(const inkridge::BezierSegment& a, const inkridge::BezierSegment& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.x[i] != b.x[i] || a.y[i] != b.y[i] || a.depth[i] != b.depth[i]) return false;
  }
  return true;
}

}  // namespace inktest
