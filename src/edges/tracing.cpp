// Tracing of one mark channel of the edge map into chains of neighbouring pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "edges/chain_set.h"
#include "edges/edge_chain.h"
#include "edges/marked_pixels.h"
#include "edges/ring_order.h"

namespace inkridge {
namespace {

constexpr std::size_t kDepthChannel = 2;

// Turns tried around the current heading: straight on, then alternately to either side,
// then +3, and straight back last. -3 is never tried.
constexpr std::int32_t kSearchTurns[] = {0, +1, -1, +2, -2, +3, +4};

// The edge map seen through one channel: which pixels are marked and which neighbours are
// linked, that is marked and close enough in depth to be one line.
class TracingPlane {
 public:
  TracingPlane(ByteImage& map, LineKind kind, double linkThreshold)
      : map_(map), channel_(static_cast<std::size_t>(kind)), linkThreshold_(linkThreshold) {}

  std::int32_t width() const { return map_.width; }
  std::int32_t height() const { return map_.height; }

  bool marked(std::int32_t x, std::int32_t y) const { return at(x, y)[channel_] == kEdgeMark; }
  void clear(std::int32_t x, std::int32_t y) { at(x, y)[channel_] = 0; }
  std::int32_t depth(std::int32_t x, std::int32_t y) const { return at(x, y)[kDepthChannel]; }

  // Whether the neighbour of (x, y) in ring direction d is linked to it. A map straight from
  // detection has no marks on its border, but one made otherwise may: neighbours beyond the
  // map are never linked, so a chain cannot walk off it.
  bool linked(std::int32_t x, std::int32_t y, std::int32_t d) const {
    const std::int32_t nx = x + kRingColumn[static_cast<std::size_t>(d)];
    const std::int32_t ny = y + kRingRow[static_cast<std::size_t>(d)];
    if (nx < 0 || ny < 0 || nx >= width() || ny >= height() || !marked(nx, ny)) return false;
    return static_cast<double>(std::abs(depth(nx, ny) - depth(x, y))) < linkThreshold_;
  }

 private:
  std::uint8_t* at(std::int32_t x, std::int32_t y) const {
    return map_.pixels + static_cast<std::size_t>(y) * map_.stride +
           3 * static_cast<std::size_t>(x);
  }

  ByteImage& map_;
  std::size_t channel_;
  double linkThreshold_;
};

// The direction at which a pixel's count of linked neighbours, in ring order, reaches two;
// -1 when it has fewer than two.
std::int32_t startHeading(const TracingPlane& plane, std::int32_t x, std::int32_t y) {
  std::int32_t links = 0;
  for (std::int32_t d = 0; d < 8; ++d) {
    if (plane.linked(x, y, d) && ++links == 2) return d;
  }
  return -1;
}

struct Start {
  std::int32_t x, y, heading;
};

// The first start pixel from the scan position on, column by column: a marked pixel with at
// least two linked neighbours. The order decides which chains form, so it stays column-major.
bool findStart(const TracingPlane& plane, const HostVector<std::uint32_t>& pixels,
               std::size_t& next, Start& start) {
  const auto width = static_cast<std::uint32_t>(plane.width());
  for (; next < pixels.size(); ++next) {
    const auto x = static_cast<std::int32_t>(pixels[next] % width);
    const auto y = static_cast<std::int32_t>(pixels[next] / width);
    if (!plane.marked(x, y)) continue;
    const std::int32_t heading = startHeading(plane, x, y);
    if (heading < 0) continue;
    start = {x, y, heading};
    return true;
  }
  return false;
}

// Follows linked pixels from (x, y) in the given heading, handing each to `add` and clearing
// its mark, until no direction of the search order is linked.
template <class AddPoint>
void follow(TracingPlane& plane, std::int32_t x, std::int32_t y, std::int32_t heading,
            AddPoint add) {
  for (;;) {
    std::int32_t next = -1;
    for (std::int32_t turn : kSearchTurns) {
      const std::int32_t d = (heading + turn + 8) % 8;
      if (plane.linked(x, y, d)) {
        next = d;
        break;
      }
    }
    if (next < 0) return;
    x += kRingColumn[static_cast<std::size_t>(next)];
    y += kRingRow[static_cast<std::size_t>(next)];
    add(ChainPoint{x, y, plane.depth(x, y)});
    plane.clear(x, y);
    heading = next;
  }
}

}  // namespace

// Lists the marked interior pixels row by row, then places them column by column, each
// column's in the order of the rows.
EdgeChain::StartScan::StartScan(const ByteImage& map, LineKind kind) {
  const std::int32_t w = map.width, h = map.height;
  if (map.pixels == nullptr || w < 3 || h < 3) return;
  HostVector<std::uint32_t> rowMajor;
  HostVector<std::size_t> columnStart(static_cast<std::size_t>(w) + 1, 0);
  for (std::int32_t y = 1; y <= h - 2; ++y) {
    forEachInteriorMark(map, y, static_cast<std::size_t>(kind), [&](std::int32_t x) {
      rowMajor.push_back(static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(w) +
                         static_cast<std::uint32_t>(x));
      ++columnStart[static_cast<std::size_t>(x) + 1];
    });
  }
  for (std::size_t x = 1; x < columnStart.size(); ++x) columnStart[x] += columnStart[x - 1];
  pixels_.resize(rowMajor.size());
  for (std::uint32_t p : rowMajor) pixels_[columnStart[p % static_cast<std::uint32_t>(w)]++] = p;
}

bool EdgeChain::traceOne(ByteImage& map, LineKind kind, double linkThreshold) {
  StartScan scan(map, kind);
  return traceOne(map, kind, linkThreshold, scan);
}

bool EdgeChain::traceOne(ByteImage& map, LineKind kind, double linkThreshold, StartScan& scan) {
  if (map.pixels == nullptr) return false;
  TracingPlane plane(map, kind, linkThreshold);
  Start start{};
  if (!findStart(plane, scan.pixels_, scan.next_, start)) return false;
  // The start keeps its mark: a leg one pixel long comes back through it, and a closed loop
  // ends on it.
  append(ChainPoint{start.x, start.y, plane.depth(start.x, start.y)});
  follow(plane, start.x, start.y, start.heading, [this](const ChainPoint& p) { append(p); });
  follow(plane, start.x, start.y, (start.heading + 4) % 8,
         [this](const ChainPoint& p) { prepend(p); });
  return true;
}

void EdgeChain::shiftX() {
  for (ChainPoint& p : points_) ++p.x;
}

void EdgeChain::orient() {
  const std::int32_t n = pointCount();
  std::int32_t forwardSteps = 0;
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const ChainPoint& from = point(i);
    const ChainPoint& to = point(i + 1);
    const std::int32_t dx = to.x - from.x, dy = to.y - from.y;
    if (dx > 0 || (dx == 0 && dy == -1)) ++forwardSteps;
  }
  if (forwardSteps < n / 2) std::reverse(points_.begin(), points_.end());
}

void ChainSet::trace(ByteImage& edgeMap, LineKind kind, std::int32_t linkThreshold,
                     std::int32_t minLength) {
  destroyChains();
  EdgeChain::StartScan scan(edgeMap, kind);
  for (;;) {
    // Owned until the set takes it, so an allocation failure while tracing destroys it.
    auto chain = std::make_unique<EdgeChain>();
    if (!chain->traceOne(edgeMap, kind, static_cast<double>(linkThreshold), scan)) break;
    // A rejected chain's pixels stay cleared in the map, so they join no later chain.
    if (chain->pointCount() < minLength) continue;
    chain->shiftX();
    chain->orient();
    append(std::move(chain));
  }
  width = edgeMap.width - 2;
  height = edgeMap.height - 2;
}

}  // namespace inkridge
