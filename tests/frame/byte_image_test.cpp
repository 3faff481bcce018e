#include "frame/byte_image.h"

#include <gtest/gtest.h>

#include "support/leak_check.h"

namespace inkridge {
namespace {

using ByteImageTest = inktest::HostMemoryTest;

TEST_F(ByteImageTest, StrideRoundsRowsUpToWholeWords) {
  struct Case {
    std::uint16_t width;
    std::int32_t stride;
  };
  for (Case c : {Case{0, 0}, Case{1, 4}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{6, 20},
                 Case{65535, 196608}}) {
    EXPECT_EQ(ByteImage::strideFor(c.width), c.stride) << "width " << c.width;
  }
}

TEST_F(ByteImageTest, CreateFillsEveryByteSpareBytesIncluded) {
  ByteImage image;
  image.create(3, 2, 255);
  EXPECT_TRUE(image.owns);
  EXPECT_EQ(image.stride, 12);
  for (std::size_t i = 0; i < image.byteCount(); ++i) EXPECT_EQ(image.pixels[i], 255) << i;

  image.create(4, 2, 255);
  EXPECT_EQ(image.byteCount(), 24u);
  image.pixels[1 * image.stride + 3 * 3 + 2] = 7;  // pixel (3, 1), channel 2
  EXPECT_EQ(image.pixels[23], 7);
}

TEST_F(ByteImageTest, EmptySizesStillTakeOneByte) {
  for (auto [w, h] : {std::pair<std::uint16_t, std::uint16_t>{0, 5}, {5, 0}}) {
    const auto before = inkhost::memoryUsage();
    ByteImage image;
    image.create(w, h, 0);
    EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks + 1);
    EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes + 1);
  }
}

TEST_F(ByteImageTest, RecreateKeepsExactlyOneBuffer) {
  ByteImage image;
  image.create(10, 10, 0);
  const auto held = inkhost::memoryUsage().liveBlocks;
  image.create(20, 5, 255);
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, held);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 5);
}

TEST_F(ByteImageTest, FailedCreateKeepsTheOldBuffer) {
  ByteImage image;
  image.create(4, 4, 9);
  std::uint8_t* old = image.pixels;
  inkhost::failAllocation(1);
  EXPECT_THROW(image.create(8, 8, 0), BadAllocation);
  EXPECT_TRUE(image.owns);
  EXPECT_EQ(image.pixels, old);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.stride, 12);
  EXPECT_EQ(image.pixels[0], 9);
}

TEST_F(ByteImageTest, ReleaseFreesOnceAndCopiesAreIndependent) {
  ByteImage source;
  source.release();  // nothing held: nothing happens
  source.create(5, 3, 1);
  {
    ByteImage copy(source);
    EXPECT_EQ(copy.stride, source.stride);
    EXPECT_NE(copy.pixels, source.pixels);
    copy.pixels[0] = 200;
    EXPECT_EQ(source.pixels[0], 1);
    EXPECT_EQ(copy.pixels[copy.stride - 1], 1);  // spare bytes are copied too
    copy.release();
    copy.release();
    EXPECT_FALSE(copy.owns);
  }
  EXPECT_EQ(source.pixels[0], 1);
}

TEST_F(ByteImageTest, FailedCopyMakesNothing) {
  ByteImage source;
  source.create(5, 3, 1);
  inkhost::failAllocation(1);
  EXPECT_THROW({ ByteImage copy(source); }, BadAllocation);
}

TEST_F(ByteImageTest, ImagesBeyondFourGigabytesAreRefusedWithoutAskingTheHost) {
  ByteImage image;
  image.create(2, 2, 0);
  const auto before = inkhost::memoryUsage();
  EXPECT_THROW(image.create(65535, 65535, 0), BadAllocation);
  EXPECT_EQ(inkhost::memoryUsage().allocations, before.allocations);
  EXPECT_EQ(image.width, 2);
  EXPECT_TRUE(image.owns);
}

TEST_F(ByteImageTest, CopyOfAReleasedImageHoldsNoBuffer) {
  ByteImage source;
  source.create(5, 3, 1);
  source.release();
  const ByteImage copy(source);
  EXPECT_FALSE(copy.owns);
  EXPECT_EQ(copy.pixels, nullptr);
  EXPECT_EQ(copy.width, 5);
  EXPECT_EQ(copy.stride, 16);
}

}  // namespace
}  // namespace inkridge
