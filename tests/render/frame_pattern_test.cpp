#include "render/frame_pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace inkhost {
namespace {

TEST(FramePattern, RunOfHashesBecomesThePaddedFrameNumber) {
  EXPECT_EQ(FramePattern("shot_####.exr").fileName(42), "shot_0042.exr");
  EXPECT_EQ(FramePattern("shot_##.exr").fileName(12345), "shot_12345.exr");
  EXPECT_EQ(FramePattern("shot_###.exr").fileName(-7), "shot_-007.exr");
  EXPECT_EQ(FramePattern("passes/f#.exr").fileName(3), "passes/f3.exr");
  // A folder's '#' is part of the folder, and a plain name stays as it is.
  EXPECT_FALSE(FramePattern("take#2/still.exr").isSequence());
  EXPECT_EQ(FramePattern("take#2/still.exr").fileName(5), "take#2/still.exr");
  EXPECT_EQ(FramePattern("take#2/f_##.exr").fileName(5), "take#2/f_05.exr");
}

TEST(FramePattern, FindsTheFramesOnDiskThatItWouldName) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "frame_pattern_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"f_0003.exr", "f_0001.exr", "f_0010.exr", "f_12345.exr", "f_01.exr",
                           "f_abcd.exr", "f_0002.png", "g_0004.exr"}) {
    std::ofstream(folder / name) << "x";
  }
  const FramePattern pattern((folder / "f_####.exr").string());
  EXPECT_EQ(pattern.framesOnDisk(), (std::vector<std::int32_t>{1, 3, 10, 12345}));
  EXPECT_TRUE(FramePattern((folder / "none_####.exr").string()).framesOnDisk().empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace inkhost
