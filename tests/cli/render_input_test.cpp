#include "cli/render_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/command_errors.h"
#include "support/gbuffer_files.h"
#include "support/temporary_folder.h"

namespace inkhost {
namespace {

using inktest::TemporaryFolder;

void writeFrame(const std::filesystem::path& path) {
  inktest::writeImage(path.string(), {inktest::uniformPart(4, 3)});
}

template <class Error>
std::string errorOf(const InputRequest& request) {
  try {
    openRenderInput(request);
  } catch (const Error& error) {
    return error.what();
  }
  return "(no such error)";
}

TEST(FrameRange, ParsesRangesAndSingleFrames) {
  EXPECT_EQ(parseFrameRange("3-7").frames(), (std::vector<std::int32_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(parseFrameRange("12").frames(), (std::vector<std::int32_t>{12}));
  EXPECT_EQ(parseFrameRange("-2-1").first, -2);
  EXPECT_EQ(parseFrameRange("-5--3").count(), 3);
  for (const char* bad : {"", "a-b", "3-", "-", "7-3", "1-2-3", "1.5"}) {
    EXPECT_THROW(parseFrameRange(bad), UsageError) << bad;
  }
  EXPECT_EQ(parseSize("640x480").width, 640);
  for (const char* bad : {"640", "0x480", "640x", "x480", "-1x4", "64 0x480"}) {
    EXPECT_THROW(parseSize(bad), UsageError) << bad;
  }
}

TEST(RenderInput, SequencesTakeTheFramesOnDiskOrTheRangeAsked) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  for (int frame : {2, 3, 5}) writeFrame(folder / ("pass_000" + std::to_string(frame) + ".exr"));
  InputRequest request;
  request.path = (folder / "pass_####.exr").string();
  const RenderInput all = openRenderInput(request);
  EXPECT_EQ(all.frames, (std::vector<std::int32_t>{2, 3, 5}));
  EXPECT_EQ(all.source->width(), 4);

  request.frames = FrameRange{2, 3};
  EXPECT_EQ(openRenderInput(request).frames, (std::vector<std::int32_t>{2, 3}));
  request.frames = FrameRange{3, 5};
  EXPECT_EQ(errorOf<InputError>(request), (folder / "pass_0004.exr").string() + ": no such file");
  request.frames = FrameRange{7, 9};
  EXPECT_EQ(errorOf<InputError>(request), request.path.value() + ": no files match frames 7-9");
  request.path = (folder / "other_####.exr").string();
  request.frames.reset();
  EXPECT_EQ(errorOf<InputError>(request), request.path.value() + ": no files match");
}

TEST(RenderInput, OptionsThatDoNotFitTheInputAreUsageErrors) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  writeFrame(folder / "still.exr");
  InputRequest request;
  request.path = (folder / "still.exr").string();
  EXPECT_EQ(openRenderInput(request).frames, (std::vector<std::int32_t>{1}));
  request.frames = FrameRange{4, 4};
  EXPECT_EQ(openRenderInput(request).frames, (std::vector<std::int32_t>{4}));
  request.frames = FrameRange{1, 2};
  EXPECT_NE(errorOf<UsageError>(request).find("is one frame"), std::string::npos);
  request.frames.reset();
  request.size = PictureDimensions{10, 10};
  EXPECT_NE(errorOf<UsageError>(request).find("has its own size"), std::string::npos);
}

TEST(RenderInput, UnusableInputsAreNamed) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  InputRequest request;
  request.path = (folder / "absent.exr").string();
  EXPECT_EQ(errorOf<InputError>(request), request.path.value() + ": no such file");
  request.path = (folder / "absent.obj").string();
  EXPECT_EQ(errorOf<InputError>(request), request.path.value() + ": no such file");

  std::ofstream(folder / "broken.obj") << "f 1 2 3\n";
  request.path = (folder / "broken.obj").string();
  EXPECT_EQ(errorOf<InputError>(request).rfind(request.path.value() + ": ", 0), 0u);

  request.path.reset();
  request.size = PictureDimensions{65534, 10};
  EXPECT_EQ(errorOf<InputError>(request),
            "--size 65534x10: the picture is 65534x10 pixels, more than the effect takes (65533 "
            "either way)");
}

TEST(RenderInput, TheDemoOrbitsOverTheFramesAsked) {
  InputRequest request;
  request.size = PictureDimensions{32, 18};
  request.frames = FrameRange{1, 4};
  const RenderInput demo = openRenderInput(request);
  EXPECT_EQ(demo.frames.size(), 4u);
  EXPECT_EQ(demo.source->width(), 32);
  EXPECT_NE(demo.source->frame(1).rgba, demo.source->frame(3).rgba);
}

}  // namespace
}  // namespace inkhost
