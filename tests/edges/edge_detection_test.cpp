#include "edges/edge_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "edges/edge_map_drawing.h"
#include "support/job_samples.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::byteAt;
using inktest::markedPixels;
using inktest::Pixel;
using inktest::PixelSet;

double degrees(double angle) { return angle * std::numbers::pi / 180.0; }

struct Normal {
  float x = 0, y = 0, z = 1;
};

// A unit normal tilted by `angle` degrees from +z towards +x.
Normal tilted(double angle) {
  return {static_cast<float>(std::sin(degrees(angle))), 0.0f,
          static_cast<float>(std::cos(degrees(angle)))};
}

struct Parameters {
  double depthThreshold = 10.0;
  double creaseAngle = degrees(20.0);
  double fadeNear = 10.0;
  double fadeFar = 1000.0;
  bool idChangeIsCrease = false;
};

// A frame of samples, background everywhere until surfaces are painted in. Background pixels
// carry a distance nearer than any surface and a nonsense normal, so that reading them where
// detection must not shows in the result.
class Frame {
 public:
  Frame(std::int32_t width, std::int32_t height)
      : job_(inktest::backgroundJob(width, height, {-1, 1.0f, {-1, -1, -1}},
                                    [](std::size_t) { return std::uint8_t{0}; })) {}

  void paint(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t id,
             float distance, Normal normal = {}) {
    for (std::int32_t y = y0; y <= y1; ++y) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        inktest::setSample(*job_, job_->pixelIndex(x, y),
                           {id, distance, {normal.x, normal.y, normal.z}});
      }
    }
  }
  void paintAll(std::int32_t id, float distance, Normal normal = {}) {
    paint(0, 0, job_->width - 1, job_->height - 1, id, distance, normal);
  }

  ByteImage detect(const Parameters& p = {}) const {
    ByteImage map;
    map.create(static_cast<std::uint16_t>(job_->width + 2),
               static_cast<std::uint16_t>(job_->height + 2), 0);
    detectInto(map, p);
    return map;
  }
  void detectInto(ByteImage& map, const Parameters& p = {}) const {
    detectEdges(map, *job_, p.depthThreshold, p.creaseAngle, p.fadeNear, p.fadeFar,
                p.idChangeIsCrease);
  }

 private:
  std::unique_ptr<RenderJob> job_;
};

bool allZero(const ByteImage& map) {
  for (std::size_t i = 0; i < map.byteCount(); ++i) {
    if (map.pixels[i] != 0) return false;
  }
  return true;
}

using EdgeDetection = inktest::HostMemoryTest;

TEST_F(EdgeDetection, FramesWithoutInteriorOrSurfacesWriteNothing) {
  struct Case {
    std::int32_t width, height;
    bool anySurface;
  };
  for (Case c : {Case{2, 6, true}, Case{6, 2, true}, Case{1, 1, true}, Case{0, 0, true},
                 Case{8, 6, false}}) {
    Frame frame(c.width, c.height);
    if (c.anySurface) frame.paint(0, 0, c.width / 2, c.height - 1, 4, 50.0f);
    EXPECT_TRUE(allZero(frame.detect())) << c.width << " x " << c.height;
  }
}

TEST_F(EdgeDetection, ScratchTheHostRefusesFailsTheFrameBeforeAnyByteIsWritten) {
  Frame frame(6, 5);
  frame.paint(1, 1, 3, 3, 2, 505.0f);
  ByteImage map;
  map.create(8, 7, 0);
  bool refused = false;
  const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t) {
    try {
      frame.detectInto(map);
    } catch (const BadAllocation&) {
      refused = true;
      EXPECT_TRUE(allZero(map));
    }
  });
  EXPECT_TRUE(refused);
  EXPECT_GT(allocations, 0);
  PixelSet ring = inktest::block(1, 1, 3, 3);
  ring.erase({2, 2});
  EXPECT_EQ(markedPixels(map, 0), ring);
}

TEST_F(EdgeDetection, LonePixelIsASilhouetteWithItsOwnDepth) {
  Frame frame(5, 5);
  frame.paint(2, 2, 2, 2, 7, 505.0f);
  const ByteImage map = frame.detect();
  EXPECT_EQ(markedPixels(map, 0), (PixelSet{{2, 2}}));
  EXPECT_EQ(markedPixels(map, 1), PixelSet{});
  EXPECT_EQ(int{byteAt(map, 2, 2, 2)}, 127);  // q = 127.5; the background's distance is not read
  EXPECT_EQ(int{byteAt(map, 1, 2, 2)}, 0);    // background keeps 0 in all channels
}

TEST_F(EdgeDetection, ThereIsNoLineAlongTheFramesOwnBorder) {
  Frame frame(6, 5);
  frame.paintAll(1, 505.0f);
  const ByteImage map = frame.detect();
  EXPECT_EQ(markedPixels(map, 0), PixelSet{});
  EXPECT_EQ(markedPixels(map, 1), PixelSet{});
  for (std::int32_t y = 0; y < map.height; ++y) {
    for (std::int32_t x = 0; x < map.width; ++x) {
      const bool interior = x >= 1 && x <= 4 && y >= 1 && y <= 3;
      EXPECT_EQ(int{byteAt(map, x, y, 2)}, interior ? 127 : 0) << Pixel{x, y};
    }
  }
}

TEST_F(EdgeDetection, DepthValueFollowsTheNearestSurfaceOfTheBlock) {
  struct Case {
    float nearest;
    double fadeNear, fadeFar;
    int expected;
  };
  for (Case c : {Case{505, 10, 1000, 127}, Case{5, 10, 1000, 255}, Case{10, 10, 1000, 255},
                 Case{2000, 10, 1000, 0}, Case{1000, 10, 1000, 0}, Case{999, 10, 1000, 0},
                 Case{997, 10, 1000, 0}, Case{996, 10, 1000, 1}, Case{50, 100, 100, 255},
                 Case{100, 100, 100, 0}, Case{150, 100, 100, 0}}) {
    Frame frame(5, 5);
    frame.paintAll(1, 5000.0f);
    frame.paint(3, 3, 3, 3, 1, c.nearest);  // a neighbour of (2, 2), within any threshold used
    Parameters p;
    p.depthThreshold = 1e6;
    p.fadeNear = c.fadeNear;
    p.fadeFar = c.fadeFar;
    EXPECT_EQ(int{byteAt(frame.detect(p), 2, 2, 2)}, c.expected)
        << c.nearest << " in " << c.fadeNear << ".." << c.fadeFar;
  }
}

TEST_F(EdgeDetection, BordersBetweenSurfacesAreMarkedOnTheSmallerIdSide) {
  for (bool idChangeIsCrease : {false, true}) {
    Frame frame(8, 6);
    frame.paint(0, 0, 3, 5, 3, 200.0f);
    frame.paint(4, 0, 7, 5, 5, 200.0f);
    Parameters p;
    p.idChangeIsCrease = idChangeIsCrease;
    const ByteImage map = frame.detect(p);
    const PixelSet border = inktest::block(3, 1, 3, 4);
    EXPECT_EQ(markedPixels(map, idChangeIsCrease ? 1 : 0), border);
    EXPECT_EQ(markedPixels(map, idChangeIsCrease ? 0 : 1), PixelSet{});
  }
}

TEST_F(EdgeDetection, DepthJumpsAreMarkedOnTheNearSideOnly) {
  // Columns 0 to 3 at 100, columns 4 to 7 at 120; the far side's normals turn by 40 degrees
  // from column to column, which must not make creases next to the jump.
  Frame frame(8, 6);
  frame.paint(0, 0, 3, 5, 1, 100.0f);
  for (std::int32_t x = 4; x <= 7; ++x) frame.paint(x, 0, x, 5, 1, 120.0f, tilted(40.0 * x));
  const ByteImage map = frame.detect();
  EXPECT_EQ(markedPixels(map, 0), inktest::block(3, 1, 3, 4));
  EXPECT_EQ(markedPixels(map, 1), inktest::block(5, 1, 6, 4));  // beyond the jump's reach only
  EXPECT_EQ(byteAt(map, 4, 2, 2), byteAt(map, 3, 2, 2));  // the far side sees the near surface
}

TEST_F(EdgeDetection, AJumpOfExactlyTheThresholdLeavesItToTheNormals) {
  for (bool ridge : {false, true}) {
    Frame frame(8, 6);
    frame.paint(0, 0, 3, 5, 1, 100.0f, ridge ? tilted(-30) : Normal{});
    frame.paint(4, 0, 7, 5, 1, 110.0f, ridge ? tilted(30) : Normal{});
    const ByteImage map = frame.detect();
    EXPECT_EQ(markedPixels(map, 0), PixelSet{});
    EXPECT_EQ(markedPixels(map, 1), ridge ? inktest::block(3, 1, 4, 4) : PixelSet{});
  }
}

TEST_F(EdgeDetection, CreasesNeedOppositeNormalsBeyondTheAngle) {
  struct Case {
    double creaseAngle;
    bool crease;
  };
  for (Case c : {Case{20, true}, Case{40, false}}) {
    // A ridge at column 2: its left and right neighbours differ by 30 degrees.
    Frame frame(5, 5);
    frame.paintAll(1, 300.0f);
    frame.paint(0, 0, 1, 4, 1, 300.0f, tilted(-15));
    frame.paint(3, 0, 4, 4, 1, 300.0f, tilted(15));
    Parameters p;
    p.creaseAngle = degrees(c.creaseAngle);
    const ByteImage map = frame.detect(p);
    EXPECT_EQ(markedPixels(map, 1), c.crease ? inktest::block(2, 1, 2, 3) : PixelSet{})
        << c.creaseAngle;
    EXPECT_EQ(markedPixels(map, 0), PixelSet{});
  }
}

TEST_F(EdgeDetection, TheUpperRightDiagonalIsNotCompared) {
  struct Case {
    Pixel odd;
    bool crease;
  };
  for (Case c :
       {Case{{3, 1}, false}, Case{{3, 3}, true}, Case{{1, 3}, false}, Case{{1, 1}, true}}) {
    Frame frame(5, 5);
    frame.paintAll(1, 300.0f);
    frame.paint(c.odd.x, c.odd.y, c.odd.x, c.odd.y, 1, 300.0f, tilted(90));
    EXPECT_EQ(int{byteAt(frame.detect(), 2, 2, 1)}, c.crease ? 255 : 0) << c.odd;
  }
}

TEST_F(EdgeDetection, TheCentresOwnNormalTakesNoPart) {
  Frame frame(5, 5);
  frame.paintAll(1, 300.0f);
  frame.paint(2, 2, 2, 2, 1, 300.0f, tilted(90));
  EXPECT_EQ(int{byteAt(frame.detect(), 2, 2, 1)}, 0);
}

}  // namespace
}  // namespace inkridge
