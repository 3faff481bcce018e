// What a farm task needs of `inkridge render`: a slice of the frames, resuming what an
// earlier run left, and a line per frame for the scheduler's logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "cli/command_errors.h"
#include "cli/frame_range.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using inkhost::FrameChunk;
using inkhost::framesOfChunk;
using inkhost::parseFrameChunk;
using inktest::readBytes;
using FarmRender = inktest::ProgramTest;

std::vector<std::int32_t> framesFrom(std::int32_t first, std::int32_t count) {
  std::vector<std::int32_t> frames(static_cast<std::size_t>(count));
  std::iota(frames.begin(), frames.end(), first);
  return frames;
}

TEST(FrameChunk, SlicesCoverTheFramesOnceInOrderAndEvenly) {
  struct Case {
    std::int32_t frames;
    std::int32_t slices;
  };
  for (const Case c : {Case{24, 6}, Case{7, 3}, Case{10, 4}, Case{1, 1}, Case{2, 5}, Case{0, 3}}) {
    const std::vector<std::int32_t> all = framesFrom(-2, c.frames);
    std::vector<std::int32_t> joined;
    std::size_t shortest = all.size();
    std::size_t longest = 0;
    for (std::int32_t k = 1; k <= c.slices; ++k) {
      const std::vector<std::int32_t> slice = framesOfChunk(all, {k, c.slices});
      joined.insert(joined.end(), slice.begin(), slice.end());
      shortest = std::min(shortest, slice.size());
      longest = std::max(longest, slice.size());
    }
    EXPECT_EQ(joined, all) << c.frames << " frames in " << c.slices;
    EXPECT_LE(longest - shortest, 1u) << c.frames << " frames in " << c.slices;
  }
}

TEST(FrameChunk, ParsesKOfNAndRefusesTheRest) {
  const FrameChunk chunk = parseFrameChunk("3/8");
  EXPECT_EQ(chunk.index, 3);
  EXPECT_EQ(chunk.count, 8);
  for (const char* text : {"0/3", "4/3", "1/0", "-1/3", "3", "a/b", "1/3/5", "", "/3", "2/"}) {
    EXPECT_THROW(parseFrameChunk(text), inkhost::UsageError) << text;
  }
}

TEST_F(FarmRender, OutOfRangeChunksAreUsageErrorsBeforeAnythingIsDrawn) {
  for (const char* chunk : {"0/4", "5/4", "2"}) {
    const auto result =
        run(std::string("render --size 32x18 --frames 1-4 -o f_#.png --chunk ") + chunk);
    EXPECT_EQ(result.status, 2) << chunk;
    EXPECT_NE(result.err.find("--chunk"), std::string::npos) << result.err;
  }
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(FarmRender, ChunksTogetherDrawWhatOneRenderDraws) {
  ASSERT_EQ(run("render -q --size 48x27 --frames 1-5 -o whole_#.png").status, 0);
  for (const char* chunk : {"1/2", "2/2"}) {
    ASSERT_EQ(run(std::string("render -q --size 48x27 --frames 1-5 -o part_#.png --chunk ") + chunk)
                  .status,
              0);
  }
  for (int frame = 1; frame <= 5; ++frame) {
    const std::string n = std::to_string(frame);
    EXPECT_EQ(readBytes(file("part_" + n + ".png")), readBytes(file("whole_" + n + ".png"))) << n;
  }
  // Without a '#' the names are numbered by the whole range, also for a chunk of one frame.
  ASSERT_EQ(run("render -q --size 48x27 --frames 1-3 -o plain.png --chunk 3/3").status, 0);
  EXPECT_TRUE(fs::exists(file("plain_0003.png")));
}

TEST_F(FarmRender, SkipExistingCompletesAnEarlierRunAndIgnoresLeftoverTemporaryFiles) {
  ASSERT_EQ(run("render -q --size 48x27 --frames 1-4 -o s_#.png --svg s_#.svg").status, 0);
  const std::string drawn = readBytes(file("s_3.png"));
  fs::remove(file("s_2.png"));  // frame 2 lost its picture, frame 3 its SVG
  fs::remove(file("s_3.svg"));
  // What a killed run leaves: a hidden temporary beside the missing picture.
  write(".s_2.png.partial-12345-0", "half a picture");
  fs::remove(file("s_4.png"));
  write("s_4.png", "stale");  // present: counts as done, as the name says it is

  const auto result =
      run("render --size 48x27 --frames 1-4 -o s_#.png --svg s_#.svg "
          "--skip-existing --report json --jobs 1");
  ASSERT_EQ(result.status, 0) << result.err;
  std::map<int, std::string> results;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const auto report = nlohmann::json::parse(line);
    results[report.at("frame").get<int>()] = report.at("result").get<std::string>();
  }
  EXPECT_EQ(results,
            (std::map<int, std::string>{{1, "skipped"}, {2, "done"}, {3, "done"}, {4, "skipped"}}));
  EXPECT_TRUE(fs::exists(file("s_2.png")));
  EXPECT_TRUE(fs::exists(file("s_3.svg")));
  EXPECT_EQ(readBytes(file("s_3.png")), drawn);
  EXPECT_EQ(readBytes(file("s_4.png")), "stale");
}

TEST_F(FarmRender, JsonReportNamesEachFramesFilesTimeAndResult) {
  const auto result =
      run("render --size 48x27 --frames 1-3 -o r_#.png --dump d --report json "
          "--test-fail-frame 2 --jobs 1");
  EXPECT_EQ(result.status, 1);
  std::istringstream lines(result.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const auto report = nlohmann::json::parse(line);
    const int frame = report.at("frame").get<int>();
    EXPECT_EQ(report.at("result"), frame == 2 ? "effect failed" : "done") << line;
    EXPECT_GE(report.at("effectSeconds").get<double>(), 0.0) << line;
    const auto outputs = report.at("outputs").get<std::vector<std::string>>();
    ASSERT_FALSE(outputs.empty()) << line;
    EXPECT_EQ(outputs.front(), "r_" + std::to_string(frame) + ".png");
    // The picture and every dump file; the failed frame has its picture only.
    EXPECT_EQ(outputs.size(), frame == 2 ? 1u : 9u) << line;
    for (const std::string& output : outputs) EXPECT_TRUE(fs::exists(file(output))) << output;
  }
  EXPECT_EQ(count, 3);
}

}  // namespace
