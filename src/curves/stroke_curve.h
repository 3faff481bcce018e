// The fitted curve of one chain: an ordered run of Bezier segments that it owns.
#pragma once

#include <cstdint>

#include "curves/bezier_segment.h"
#include "edges/edge_chain.h"
#include "host/host_memory.h"

namespace inkridge {

class StrokeCurve final : public HostAllocated {
 public:
  StrokeCurve() = default;
  StrokeCurve(const StrokeCurve&) = delete;
  StrokeCurve& operator=(const StrokeCurve&) = delete;

  // Smooths the chain and lays one straight segment between consecutive points, replacing
  // any segments the curve had. A chain of fewer than two points gives no segments.
  void buildFromChain(const EdgeChain& chain);
  // Merges neighbouring segments pass after pass while the accumulated error stays below
  // the tolerance (squared pixels).
  void simplify(double tolerance);

  std::int32_t segmentCount() const;
  const BezierSegment& segment(std::int32_t i) const;

  // Appends a copy of the segment, creating the list if there is none (curves built by hand).
  void appendSegment(const BezierSegment& segment);

 private:
  // Empty (and holding no memory) until the first build. The segments lie side by side in one
  // block, so that building a curve makes one allocation, not one per chain point.
  HostVector<BezierSegment> segments_;
};

}  // namespace inkridge
