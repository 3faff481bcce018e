#include "rays/demo_scene.h"

#include <gtest/gtest.h>

#include <set>

#include "process/reading_threads.h"
#include "rays/ray_cast_source.h"
#include "surface_holes.h"

namespace inkhost {
namespace {

TEST(DemoScene, EveryObjectIsInViewOnTheGroundThatFillsThePicture) {
  const RayCastSource source(buildDemoScene(), CameraPath::orbit(demoView(), {1, 1}), 320, 180,
                             1.0);
  const FrameSamples frame = source.frame(1);
  std::set<std::int32_t> ids;
  float nearest = 1e30f;
  for (const PixelSample& sample : frame.samples) {
    ASSERT_TRUE(sample.hit);
    ids.insert(sample.objectId);
    nearest = std::min(nearest, sample.distance);
  }
  EXPECT_EQ(ids, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Centimetres: the camera stands a few metres away.
  EXPECT_GT(nearest, 150.0f);
  EXPECT_LT(nearest, 400.0f);
}

TEST(DemoScene, TheCameraCirclesOverTheFrames) {
  const RayCastSource source(buildDemoScene(), CameraPath::orbit(demoView(), {10, 4}), 64, 36, 1.0);
  const FrameSamples first = source.frame(10);
  EXPECT_EQ(first.rgba, source.frame(10).rgba);
  EXPECT_NE(first.rgba, source.frame(11).rgba);
  const RayCastSource still(buildDemoScene(), CameraPath::orbit(demoView(), {1, 1}), 64, 36, 1.0);
  EXPECT_EQ(first.rgba, still.frame(1).rgba);
}

// The rows are cast side by side by as many threads as a read may use: the frame is the same
// sample for sample on one thread and on several (a height that is no multiple of the blocks).
TEST(DemoScene, RaysCastOnSeveralThreadsGiveTheSameFrame) {
  const RayCastSource source(buildDemoScene(), CameraPath::orbit(demoView(), {1, 1}), 97, 61, 1.0);
  setConcurrentReads(1 << 20);  // one thread a frame
  ASSERT_EQ(threadsPerRead(), 1);
  const FrameSamples alone = source.frame(1);
  setConcurrentReads(1);
  const FrameSamples sideBySide = source.frame(1);
  EXPECT_EQ(sideBySide.rgba, alone.rgba);
  ASSERT_EQ(sideBySide.samples.size(), alone.samples.size());
  for (std::size_t i = 0; i < alone.samples.size(); ++i) {
    const PixelSample &a = alone.samples[i], &b = sideBySide.samples[i];
    EXPECT_TRUE(a.hit == b.hit && a.objectId == b.objectId && a.distance == b.distance &&
                a.normal[0] == b.normal[0] && a.normal[1] == b.normal[1] &&
                a.normal[2] == b.normal[2])
        << i;
  }
}

// Rays through the shared edge of two triangles must hit one of them: a ray that slips
// through sees the far side of the sphere, and the effect draws a small ring there. The fast
// intersection test left two such pixels on the sphere in front of the box at this size.
TEST(DemoScene, RaysDoNotSlipBetweenTriangles) {
  const RayCastSource source(buildDemoScene(), CameraPath::orbit(demoView(), {1, 1}), 1280, 720,
                             1.0);
  for (const test::PixelPosition& hole : test::surfaceHoles(source.frame(1))) {
    ADD_FAILURE() << "a hole at (" << hole.x << ", " << hole.y << ")";
  }
}

}  // namespace
}  // namespace inkhost
