// A traced chain: an ordered run of neighbouring edge pixels, each with its depth value.
#pragma once

#include <cstdint>

#include "frame/byte_image.h"
#include "frame/line_kind.h"
#include "host/host_memory.h"

namespace inkridge {

struct ChainPoint {
  std::int32_t x;      // column in the frame, plus one once the chain is accepted (shiftX)
  std::int32_t y;      // row in the frame
  std::int32_t depth;  // 0 (far) to 255 (near)
};

class EdgeChain final : public HostAllocated {
 public:
  EdgeChain() = default;

  // The search for start pixels through one channel of an edge map: the interior pixels
  // marked when the scan was made, column by column and down each column, and how far the
  // search has come; traceOne leaves it on the start pixel it found. Tracing only ever
  // removes marks, so the list holds every pixel that can still be a start.
  class StartScan {
   public:
    StartScan(const ByteImage& map, LineKind kind);

   private:
    friend class EdgeChain;
    HostVector<std::uint32_t> pixels_;  // y * width + x, column-major
    std::size_t next_ = 0;
  };

  // Finds the first start pixel of the map and follows it both ways, clearing the marks it
  // passes. False (and the chain stays empty) when no start pixel is left.
  bool traceOne(ByteImage& map, LineKind kind, double linkThreshold);
  // The same, searching from `scan` on. Tracing only ever removes links, so a pixel that was
  // no start cannot become one: a trace may resume each search where the last chain started.
  bool traceOne(ByteImage& map, LineKind kind, double linkThreshold, StartScan& scan);
  // Adds 1 to the column of every point, as accepted chains carry it.
  void shiftX();
  // Reverses the chain when fewer than n / 2 (n its point count, rounded down) of its steps
  // run forward, to larger x or straight up, so that kept chains run mostly towards larger x.
  void orient();

  std::int32_t pointCount() const { return static_cast<std::int32_t>(points_.size()); }
  const ChainPoint& point(std::int32_t i) const { return points_[static_cast<std::size_t>(i)]; }

  void append(const ChainPoint& point) { points_.push_back(point); }
  void prepend(const ChainPoint& point) { points_.push_front(point); }

 private:
  HostDeque<ChainPoint> points_;
};

}  // namespace inkridge
