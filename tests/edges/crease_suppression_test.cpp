/*
 * Draws silhouette marks in channel 0 and crease marks in channel 1 of a zeroed map, runs
 * suppressCreases on it in place and reads the channels back. A crease must go when a silhouette
 * lies within the radius and stay otherwise. The first test also requires the silhouettes and the
 * third channel to come through unchanged.
 */
#include "edges/crease_suppression.h"

#include <gtest/gtest.h>

#include <limits>

#include "edges/edge_map_drawing.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::byteAt;
using inktest::markedPixels;
using inktest::Pixel;
using inktest::PixelSet;

using CreaseSuppression = inktest::HostMemoryTest;

TEST_F(CreaseSuppression, CreasesWithinTheDiscAreCleared) {
  struct Case {
    std::int32_t radius;
    Pixel offset;  // of the silhouette mark from the crease mark
    bool cleared;
  };
  // The limit is inclusive and Euclidean: offset (3, 4) gives 9 + 16 = 25, which radius 5 still
  // reaches, while (4, 4) gives 32 and stays. Radius 0 clears only a crease on the silhouette's
  // own pixel. Radius -1 clears nothing, so comparing squares alone would not do.
  for (Case c : {Case{5, {3, 4}, true}, Case{5, {-4, -3}, true}, Case{5, {4, 4}, false},
                 Case{5, {5, 0}, true}, Case{5, {0, -5}, true}, Case{5, {0, 6}, false},
                 Case{1, {1, 1}, false}, Case{2, {1, 1}, true}, Case{0, {0, 0}, true},
                 Case{0, {1, 0}, false}, Case{-1, {0, 0}, false}}) {
    ByteImage map;
    map.create(20, 20, 0);
    byteAt(map, 10, 10, 1) = 255;
    byteAt(map, 10 + c.offset.x, 10 + c.offset.y, 0) = 255;
    byteAt(map, 10, 10, 2) = 99;
    suppressCreases(map, c.radius);
    EXPECT_EQ(int{byteAt(map, 10, 10, 1)}, c.cleared ? 0 : 255)
        << "radius " << c.radius << ", offset " << c.offset;
    EXPECT_EQ(markedPixels(map, 0), (PixelSet{{10 + c.offset.x, 10 + c.offset.y}}));
    EXPECT_EQ(int{byteAt(map, 10, 10, 2)}, 99);
  }
}

TEST_F(CreaseSuppression, OnlyTheCreasesNearASilhouetteGo) {
  ByteImage map;
  map.create(30, 10, 0);
  inktest::mark(map, inktest::block(2, 5, 27, 5), 1);
  byteAt(map, 10, 3, 0) = 255;
  suppressCreases(map, 3);
  // Row 5 lies 2 rows below the silhouette: columns 10 - 2 to 10 + 2 are within 3 of it.
  EXPECT_EQ(markedPixels(map, 1),
            inktest::unite(inktest::block(2, 5, 7, 5), inktest::block(13, 5, 27, 5)));
}

TEST_F(CreaseSuppression, DiscsReachingBeyondTheMapStayInside) {
  struct Case {
    std::int32_t radius;
    Pixel crease, silhouette;
    bool cleared;
  };
  // Adding this radius to a coordinate of 7 passes the 32-bit range, so disc bounds worked out
  // that way would overflow.
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  for (Case c : {Case{3, {0, 0}, {0, 3}, true}, Case{3, {0, 0}, {3, 1}, false},
                 Case{4, {7, 5}, {4, 5}, true}, Case{1000, {0, 0}, {7, 5}, true},
                 Case{huge, {7, 5}, {0, 0}, true}}) {
    ByteImage map;
    map.create(8, 6, 0);
    byteAt(map, c.crease.x, c.crease.y, 1) = 255;
    byteAt(map, c.silhouette.x, c.silhouette.y, 0) = 255;
    suppressCreases(map, c.radius);
    EXPECT_EQ(int{byteAt(map, c.crease.x, c.crease.y, 1)}, c.cleared ? 0 : 255)
        << "radius " << c.radius << ", crease " << c.crease;
  }
}

}  // namespace
}  // namespace inkridge
