#include "frame/render_job.h"

#include <gtest/gtest.h>

#include "support/leak_check.h"

namespace inkridge {
namespace {

using RenderJobTest = inktest::HostMemoryTest;

TEST_F(RenderJobTest, PicturesThatFit) {
  struct Case {
    std::int64_t width;
    std::int64_t height;
    bool fits;
  };
  for (const Case c :
       {Case{0, 0, true}, Case{1920, 1080, true}, Case{65533, 1, true}, Case{1, 65533, true},
        Case{65534, 1, false}, Case{1, 65534, false}, Case{-1, 1, false}, Case{1, -1, false},
        // 4 bytes per pixel must stay within 32 bits
        Case{23170, 23170, true}, Case{23171, 23171, false}, Case{65533, 8192, true},
        Case{65533, 8193, false}}) {
    EXPECT_EQ(RenderJob::fitsPicture(c.width, c.height), c.fits) << c.width << "x" << c.height;
  }
}

TEST_F(RenderJobTest, SixArraysOfThePicturesSize) {
  const auto before = inkhost::memoryUsage();
  RenderJob job(5, 3);
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks + 6);
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes + 6 * 5 * 3 * 4);
  EXPECT_EQ(job.row(2), job.colourRows.data() + 2 * 5 * 4);
  job.resetHitIds();
  for (std::size_t i = 0; i < job.pixelCount(); ++i) EXPECT_EQ(job.hitId[i], -1);
  EXPECT_TRUE(job.contains(4, 2));
  EXPECT_FALSE(job.contains(5, 2));
  EXPECT_FALSE(job.contains(0, -1));
}

TEST_F(RenderJobTest, RefusedPicturesAndArraysLeaveNothing) {
  const auto before = inkhost::memoryUsage();
  EXPECT_THROW(RenderJob(-2, 2), BadAllocation);
  EXPECT_THROW(RenderJob(2, -2), BadAllocation);
  EXPECT_THROW(RenderJob(40000, 40000), BadAllocation);
  EXPECT_EQ(inkhost::memoryUsage().allocations, before.allocations);
  const std::int64_t made = inktest::forEachAllocationFailure([](std::int64_t) {
    try {
      RenderJob job(4, 4);
    } catch (const BadAllocation&) {
    }
  });
  EXPECT_EQ(made, 6);
}

}  // namespace
}  // namespace inkridge
