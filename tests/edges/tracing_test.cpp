#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "edges/chain_set.h"
#include "edges/edge_chain.h"
#include "edges/edge_map_drawing.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::block;
using inktest::byteAt;
using inktest::Pixel;
using inktest::PixelSet;
using inktest::unite;

using Points = std::vector<Pixel>;

Points positions(const EdgeChain& chain) {
  Points points;
  for (std::int32_t i = 0; i < chain.pointCount(); ++i)
    points.push_back({chain.point(i).x, chain.point(i).y});
  return points;
}

std::vector<Points> chainsOf(const ChainSet& set) {
  std::vector<Points> chains;
  for (std::int32_t i = 0; i < set.chainCount(); ++i) chains.push_back(positions(set.chain(i)));
  return chains;
}

// An edge map of 12 x 10 pixels (a 10 x 8 frame) with the given marks in one channel, all at
// depth value 100 unless drawn otherwise.
void draw(ByteImage& map, const PixelSet& marks, std::int32_t channel = 0, std::uint16_t width = 12,
          std::uint16_t height = 10) {
  map.create(width, height, 0);
  inktest::mark(map, marks, channel);
  for (const Pixel& p : marks) byteAt(map, p.x, p.y, 2) = 100;
}

// The chains traced from a copy of the map (tracing clears marks).
std::vector<Points> traced(const ByteImage& map, std::int32_t minLength = 5,
                           LineKind kind = LineKind::silhouette, std::int32_t linkThreshold = 10) {
  ByteImage copy(map);
  ChainSet set;
  set.trace(copy, kind, linkThreshold, minLength);
  return chainsOf(set);
}

// A line of pixels from (x0, y) to (x1, y) or from (x, y0) to (x, y1), as chains list them.
Points row(std::int32_t y, std::int32_t x0, std::int32_t x1) {
  Points points;
  for (std::int32_t x = x0; x0 <= x1 ? x <= x1 : x >= x1; x += x0 <= x1 ? 1 : -1)
    points.push_back({x, y});
  return points;
}
Points column(std::int32_t x, std::int32_t y0, std::int32_t y1) {
  Points points;
  for (std::int32_t y = y0; y0 <= y1 ? y <= y1 : y >= y1; y += y0 <= y1 ? 1 : -1)
    points.push_back({x, y});
  return points;
}
Points join(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Tracing = inktest::HostMemoryTest;

TEST_F(Tracing, ChainsOfStraightLines) {
  struct Case {
    const char* name;
    PixelSet marks;
    std::int32_t minLength;
    std::vector<Points> chains;
  };
  const Case cases[] = {
      {"two pixels", {{4, 4}, {5, 4}}, 1, {}},
      {"three pixels, minLength 5", block(2, 5, 4, 5), 5, {}},
      {"three pixels, minLength 4", block(2, 5, 4, 5), 4, {{{4, 5}, {3, 5}, {4, 5}, {5, 5}}}},
      // Starts at column 3 heading left, comes back through the start and runs to the end.
      {"horizontal", block(2, 5, 8, 5), 5, {join({{4, 5}, {3, 5}}, row(5, 4, 9))}},
      // Starts at row 3 heading down; the upward leg returns onto the start, and orient turns
      // the chain round so that it runs upwards.
      {"vertical", block(4, 2, 4, 8), 5, {join(column(5, 8, 2), {{5, 3}})}},
  };
  for (const Case& c : cases) {
    ByteImage map;
    draw(map, c.marks);
    EXPECT_EQ(traced(map, c.minLength), c.chains) << c.name;
  }
}

TEST_F(Tracing, AClosedOutlineBeginsAndEndsOnItsStart) {
  const PixelSet square = unite(unite(block(2, 2, 7, 2), block(2, 7, 7, 7)),
                                unite(block(2, 2, 2, 7), block(7, 2, 7, 7)));
  ASSERT_EQ(square.size(), 20u);
  ByteImage map;
  draw(map, square);
  const std::vector<Points> chains = traced(map);
  ASSERT_EQ(chains.size(), 1u);
  const Points& chain = chains[0];
  ASSERT_EQ(chain.size(), 21u);
  EXPECT_EQ(chain.front(), (Pixel{3, 2}));
  EXPECT_EQ(chain.back(), (Pixel{3, 2}));
  PixelSet visited;
  for (const Pixel& p : chain) visited.insert({p.x - 1, p.y});
  EXPECT_EQ(visited, square);
}

TEST_F(Tracing, DepthStepsOfTheThresholdBreakTheLine) {
  struct Case {
    std::uint8_t farDepth;
    std::vector<Points> chains;
  };
  const Case cases[] = {
      {110, {join({{4, 5}, {3, 5}}, row(5, 4, 6)), join({{8, 5}, {7, 5}}, row(5, 8, 11))}},
      {109, {join({{4, 5}, {3, 5}}, row(5, 4, 11))}},
      {90, {join({{4, 5}, {3, 5}}, row(5, 4, 6)), join({{8, 5}, {7, 5}}, row(5, 8, 11))}},
  };
  for (const Case& c : cases) {
    ByteImage map;
    draw(map, block(2, 5, 10, 5));
    for (std::int32_t x = 6; x <= 10; ++x) byteAt(map, x, 5, 2) = c.farDepth;
    EXPECT_EQ(traced(map), c.chains) << int{c.farDepth};
  }
}

TEST_F(Tracing, ReversedChainsCarryTheirDepthsAlong) {
  ByteImage map;
  draw(map, block(4, 2, 4, 8));
  for (std::int32_t y = 2; y <= 8; ++y) byteAt(map, 4, y, 2) = static_cast<std::uint8_t>(100 + y);
  ChainSet set;
  set.trace(map, LineKind::silhouette, 10, 5);
  ASSERT_EQ(set.chainCount(), 1);
  const EdgeChain& chain = set.chain(0);
  ASSERT_EQ(chain.pointCount(), 8);
  EXPECT_EQ(chain.point(0).y, 8);  // reversed: it runs upwards
  for (std::int32_t i = 0; i < chain.pointCount(); ++i) {
    EXPECT_EQ(chain.point(i).depth, 100 + chain.point(i).y) << i;
  }
}

TEST_F(Tracing, OnlyTheKindsChannelIsFollowedAndTheMapIsOnlyRead) {
  ByteImage map;
  draw(map, block(2, 5, 8, 5), 0);
  inktest::mark(map, block(4, 1, 4, 7), 1);
  for (std::int32_t y = 1; y <= 7; ++y) byteAt(map, 4, y, 2) = 100;
  const ByteImage before(map);
  EXPECT_EQ(traced(map, 5, LineKind::crease),
            (std::vector<Points>{join(column(5, 7, 1), {{5, 2}})}));
  EXPECT_EQ(traced(map, 5, LineKind::silhouette).size(), 1u);
  EXPECT_EQ(std::memcmp(map.pixels, before.pixels, map.byteCount()), 0);
}

TEST_F(Tracing, SetsWithoutChains) {
  ByteImage empty;
  draw(empty, {});
  ChainSet set;
  set.trace(empty, LineKind::silhouette, 10, 5);
  EXPECT_EQ(set.chainCount(), 0);
  EXPECT_EQ(set.width, 10);
  EXPECT_EQ(set.height, 8);

  ByteImage lines;
  draw(lines, block(2, 5, 8, 5));
  for (std::int32_t threshold : {0, -3}) {
    set.trace(lines, LineKind::silhouette, threshold, 1);
    EXPECT_EQ(set.chainCount(), 0) << threshold;
  }
}

TEST_F(Tracing, TracingAgainReplacesTheChains) {
  ByteImage first, second;
  draw(first, unite(block(1, 2, 9, 2), block(1, 6, 9, 6)));
  draw(second, block(2, 5, 8, 5));
  const std::vector<Points> secondChains = traced(second);
  ChainSet set;
  set.trace(first, LineKind::silhouette, 10, 5);
  EXPECT_EQ(set.chainCount(), 2);
  set.trace(second, LineKind::silhouette, 10, 5);
  EXPECT_EQ(chainsOf(set), secondChains);
}

// A frame traces its silhouettes and then its creases in the one map: tracing a channel
// changes no byte of the others, so the creases come out as from a map of their own.
TEST_F(Tracing, TracingAChannelLeavesTheOtherChannelsAsTheyWere) {
  const PixelSet square = unite(unite(block(2, 2, 7, 2), block(2, 7, 7, 7)),
                                unite(block(2, 2, 2, 7), block(7, 2, 7, 7)));
  ByteImage map;
  draw(map, unite(square, block(1, 5, 9, 5)));
  const PixelSet creaseMarks = unite(block(4, 1, 4, 8), block(1, 4, 9, 4));
  inktest::mark(map, creaseMarks, 1);
  for (const Pixel& p : creaseMarks) byteAt(map, p.x, p.y, 2) = p.x >= 7 ? 150 : 100;
  const std::vector<Points> creases = traced(map, 3, LineKind::crease);
  ASSERT_GE(creases.size(), 2u);
  const ByteImage before(map);
  ChainSet set;
  set.trace(map, LineKind::silhouette, 10, 5);
  ASSERT_GT(set.chainCount(), 0);
  std::int32_t cleared = 0;
  for (std::int32_t y = 0; y < map.height; ++y) {
    for (std::int32_t x = 0; x < map.width; ++x) {
      cleared += byteAt(map, x, y, 0) != byteAt(before, x, y, 0) ? 1 : 0;
      EXPECT_EQ(byteAt(map, x, y, 1), byteAt(before, x, y, 1)) << x << "," << y;
      EXPECT_EQ(byteAt(map, x, y, 2), byteAt(before, x, y, 2)) << x << "," << y;
    }
  }
  EXPECT_GT(cleared, 0);
  set.trace(map, LineKind::crease, 10, 3);
  EXPECT_EQ(chainsOf(set), creases);
}

TEST_F(Tracing, ChainsMayRunOntoTheMapsBorderButNotBeyond) {
  ByteImage map;
  draw(map, unite(block(0, 1, 4, 1), {{5, 0}}), 0, 8, 6);
  EXPECT_EQ(traced(map),
            (std::vector<Points>{join({{2, 1}, {1, 1}}, join(row(1, 2, 5), {{6, 0}}))}));
}

// Resuming each search at the last start finds the chains a search from the first column
// finds, on a tangle of marks and depth steps.
TEST_F(Tracing, ResumedSearchesFindTheSameChains) {
  ByteImage map;
  map.create(40, 30, 0);
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
  };
  for (std::int32_t y = 1; y < 29; ++y) {
    for (std::int32_t x = 1; x < 39; ++x) {
      byteAt(map, x, y, 0) = next() < 110 ? 255 : 0;
      byteAt(map, x, y, 2) = static_cast<std::uint8_t>(100 + next() % 16);
    }
  }
  ByteImage copy(map);
  std::vector<Points> fromTheStart;
  for (;;) {
    EdgeChain chain;
    if (!chain.traceOne(copy, LineKind::silhouette, 10.0)) break;
    if (chain.pointCount() < 3) continue;
    chain.shiftX();
    chain.orient();
    fromTheStart.push_back(positions(chain));
  }
  ASSERT_GT(fromTheStart.size(), 10u);
  EXPECT_EQ(traced(map, 3), fromTheStart);
}

TEST_F(Tracing, AnAllocationFailureLeavesAValidSet) {
  const PixelSet square = unite(unite(block(2, 2, 7, 2), block(2, 7, 7, 7)),
                                unite(block(2, 2, 2, 7), block(7, 2, 7, 7)));
  ByteImage map;
  draw(map, unite(unite(square, block(10, 3, 10, 25)), block(13, 20, 36, 20)), 0, 40, 30);
  const std::vector<Points> complete = traced(map);
  ASSERT_EQ(complete.size(), 3u);
  const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t failing) {
    ChainSet set;
    try {
      ByteImage copy(map);
      set.trace(copy, LineKind::silhouette, 10, 5);
      EXPECT_EQ(chainsOf(set), complete);
    } catch (const BadAllocation&) {
      // The chains accepted before the failure stay in the set, whole.
      const std::vector<Points> kept = chainsOf(set);
      ASSERT_LE(kept.size(), complete.size()) << "allocation " << failing;
      EXPECT_EQ(kept, std::vector<Points>(complete.begin(), complete.begin() + kept.size()));
    }
  });
  EXPECT_GT(allocations, 1 + 3 + 1);  // the map's copy, the chains, their points, the list
}

}  // namespace
}  // namespace inkridge
