#include "render/prefetched_frame_source.h"

#include <gtest/gtest.h>

namespace inkhost {
namespace {

// Frames whose width is the frame number, counting the reads.
class CountingSource : public FrameSource {
 public:
  explicit CountingSource(int& reads) : reads_(reads) {}
  std::int32_t width() const override { return 4; }
  std::int32_t height() const override { return 3; }
  FrameSamples frame(std::int32_t frame) const override {
    ++reads_;
    FrameSamples samples;
    samples.width = frame;
    return samples;
  }

 private:
  int& reads_;
};

TEST(PrefetchedFrameSource, HandsOutTheHeldFrameOnceAndReadsTheRest) {
  int reads = 0;
  FrameSamples held;
  held.width = 99;  // not what the source would read
  const PrefetchedFrameSource source(std::make_unique<CountingSource>(reads), 5, std::move(held));
  EXPECT_EQ(source.width(), 4);
  EXPECT_EQ(source.height(), 3);
  EXPECT_EQ(source.frame(6).width, 6);
  EXPECT_EQ(source.frame(5).width, 99);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(source.frame(5).width, 5);
  EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace inkhost
