#include "edges/thinning.h"

#include <gtest/gtest.h>

#include <string>

#include "edges/edge_map_drawing.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::block;
using inktest::byteAt;
using inktest::markedPixels;
using inktest::PixelSet;
using inktest::unite;

constexpr std::uint16_t kMapWidth = 14, kMapHeight = 12;

// An edge map holding `marks` in one channel and, in the interior, a depth value that differs
// from pixel to pixel, so that a pass mixing up pixels or channels shows.
void draw(ByteImage& map, const PixelSet& marks, std::int32_t channel) {
  map.create(kMapWidth, kMapHeight, 0);
  for (std::int32_t y = 1; y < kMapHeight - 1; ++y) {
    for (std::int32_t x = 1; x < kMapWidth - 1; ++x)
      byteAt(map, x, y, 2) = static_cast<std::uint8_t>(x * 16 + y);
  }
  inktest::mark(map, marks, channel);
}

struct Shape {
  std::string name;
  PixelSet marks;
  PixelSet thinned;
};

PixelSet line(std::int32_t x0, std::int32_t y0, std::int32_t dx, std::int32_t dy, std::int32_t n) {
  PixelSet pixels;
  for (std::int32_t i = 0; i < n; ++i) pixels.insert({x0 + i * dx, y0 + i * dy});
  return pixels;
}

// Shapes that are one pixel wide already, and stay as they are.
std::vector<PixelSet> thinShapes() {
  return {
      {{5, 5}},
      {{5, 5}, {6, 5}},
      line(2, 5, 1, 0, 8),
      line(4, 2, 0, 1, 7),
      line(2, 2, 1, 1, 7),
      unite(line(2, 5, 1, 0, 9), line(6, 1, 0, 1, 9)),
  };
}

std::vector<Shape> thickShapes() {
  return {
      {"2x2 block", block(4, 4, 5, 5), {{5, 5}}},
      {"3x3 block", block(4, 4, 6, 6), {{5, 5}}},
      {"band 3 high", block(2, 4, 9, 6), block(3, 5, 8, 5)},
      {"band 2 high", block(2, 4, 9, 5), block(3, 5, 9, 5)},
      {"L of thin lines", unite(block(3, 2, 3, 6), block(3, 6, 8, 6)),
       unite(block(3, 2, 3, 5), block(4, 6, 8, 6))},
  };
}

using Thinning = inktest::HostMemoryTest;

TEST_F(Thinning, ThinShapesStayAsTheyAre) {
  for (std::int32_t channel : {0, 1}) {
    for (const PixelSet& shape : thinShapes()) {
      ByteImage map;
      draw(map, shape, channel);
      thinEdges(map);
      EXPECT_EQ(markedPixels(map, channel), shape);
    }
  }
}

TEST_F(Thinning, ThickShapesThinToTheirMiddleLine) {
  for (std::int32_t channel : {0, 1}) {
    for (const Shape& shape : thickShapes()) {
      ByteImage map;
      draw(map, shape.marks, channel);
      const ByteImage before(map);
      thinEdges(map);
      EXPECT_EQ(markedPixels(map, channel), shape.thinned) << shape.name << ", channel " << channel;
      EXPECT_EQ(markedPixels(map, 1 - channel), PixelSet{}) << shape.name;
      for (std::int32_t y = 0; y < kMapHeight; ++y) {
        for (std::int32_t x = 0; x < kMapWidth; ++x) {
          ASSERT_EQ(byteAt(map, x, y, 2), byteAt(before, x, y, 2)) << shape.name;
        }
      }
    }
  }
}

TEST_F(Thinning, EachChannelIsThinnedOnItsOwn) {
  // Both channels overlap in the 3x3 block, and every depth value is 255 like a mark; each
  // channel thins as though it were alone.
  ByteImage map;
  draw(map, block(2, 4, 9, 6), 1);
  inktest::mark(map, block(4, 4, 6, 6), 0);
  inktest::mark(map, block(1, 1, kMapWidth - 2, kMapHeight - 2), 2);
  thinEdges(map);
  EXPECT_EQ(markedPixels(map, 0), (PixelSet{{5, 5}}));
  EXPECT_EQ(markedPixels(map, 1), block(3, 5, 8, 5));
}

TEST_F(Thinning, KeepsTheInteriorAndZeroesTheFrame) {
  ByteImage map;
  map.create(6, 5, 255);  // marks and depth everywhere, the outermost pixels included
  // A solid field has no candidate (deleting a pixel whose eight neighbours are all marked
  // would open a hole), so the silhouettes' one pass deletes nothing. The creases are thinned
  // only after that pass has cleared the frame.
  thinEdges(map);
  for (std::int32_t y = 0; y < 5; ++y) {
    for (std::int32_t x = 0; x < 6; ++x) {
      const bool interior = x >= 1 && x <= 4 && y >= 1 && y <= 3;
      EXPECT_EQ(int{byteAt(map, x, y, 0)}, interior ? 255 : 0);
      EXPECT_EQ(int{byteAt(map, x, y, 2)}, interior ? 255 : 0);
      if (!interior) {
        EXPECT_EQ(int{byteAt(map, x, y, 1)}, 0);
      }
    }
  }
}

TEST_F(Thinning, AnAllocationFailureLeavesTheMapWithAValidBuffer) {
  const PixelSet band = block(2, 4, 9, 6);
  const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t failing) {
    ByteImage map;
    try {
      draw(map, band, 0);
    } catch (const BadAllocation&) {
      return;
    }
    try {
      thinEdges(map);
      EXPECT_EQ(markedPixels(map, 0), block(3, 5, 8, 5));
    } catch (const BadAllocation&) {
      ASSERT_TRUE(map.owns) << "allocation " << failing;
      ASSERT_NE(map.pixels, nullptr);
      EXPECT_EQ(map.width, kMapWidth);
      EXPECT_EQ(map.height, kMapHeight);
      EXPECT_EQ(map.stride, ByteImage::strideFor(kMapWidth));
      map.pixels[map.byteCount() - 1] = 0;  // the whole buffer is there to be written
    }
  });
  // The map itself, the candidate mask and the lists of tested and deleted pixels.
  EXPECT_GE(allocations, 4);
}

}  // namespace
}  // namespace inkridge
