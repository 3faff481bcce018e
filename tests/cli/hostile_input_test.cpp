// The built program with inputs a careless or hostile user gives it: each ends in a message in
// the user's terms and exit status 2, not a crash or a runaway allocation.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "support/gbuffer_files.h"

namespace {

using inktest::ProgramRun;
using inktest::uniformPart;
using inktest::writeImage;
using HostileInput = inktest::ProgramTest;

std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}
const std::string kDeep = nested(200000);

TEST_F(HostileInput, DeeplyNestedSettingsAreRefusedNamingTheFileAndKey) {
  write("top.json", kDeep);
  write("key.json", "{\"depthThreshold\": " + kDeep + "}");
  write("kind.json", "{\"crease\": {\"style\": \"Pen\", \"Radius\": " + kDeep + "}}");
  // One argument takes at most 128 KiB on Linux: 60,000 levels.
  write("deep_set.txt", "silhouette.Radius=" + nested(60000));
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"render --size 32x32 --settings top.json",
       "top.json: the settings are nested deeper than 8 levels"},
      {"render --size 32x32 --settings key.json",
       "key.json: \"depthThreshold\" is nested deeper than 8 levels"},
      {"settings --settings kind.json",
       "kind.json: \"crease\".\"Radius\" is nested deeper than 8 levels"},
      {"settings --set \"$(cat deep_set.txt)\"",
       "--set silhouette.Radius=" + std::string(40, '[') +
           "...: the settings are nested deeper than 8 levels"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.err, "inkridge: error: " + c.message + "\n") << c.arguments;
  }
}

TEST_F(HostileInput, MessagesSayWhatIsWrongInTheUsersTerms) {
  std::filesystem::create_directory(file("passes"));
  write("cloud.ply",
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n");
  // 23000x23000 pixels claimed by a file of a few hundred bytes.
  inktest::ImagePart claimsMuch = uniformPart(1, 1);
  claimsMuch.displayWidth = claimsMuch.displayHeight = 23000;
  writeImage(file("claims_much.exr").string(), {claimsMuch});
  writeImage(file("shot_0001.exr").string(), {uniformPart(4, 3)});
  writeImage(file("shot_0002.exr").string(), {uniformPart(4, 3)});
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"settings --settings passes", "passes: is a folder, not a settings file"},
      {"render passes", "passes: is a folder; render takes a G-buffer file"},
      {"render cloud.ply --size 32x32",
       "cloud.ply: the scene has no triangles to draw (points and lines are not drawn)"},
      {"render --size 40000x40000 --max-pixels 2000000000",
       "--size 40000x40000: the picture is 40000x40000 pixels, more than the effect takes "
       "(536870911 pixels in all)"},
      {"render --size 65534x2",
       "--size 65534x2: the picture is 65534x2 pixels, more than the "
       "effect takes (65533 either way)"},
      {"render --size 7681x4320",
       "--size 7681x4320: the picture is 7681x4320 pixels, more than --max-pixels allows "
       "(33177600)"},
      {"render claims_much.exr",
       "claims_much.exr: the picture is 23000x23000 pixels, more than --max-pixels allows"},
      {"render claims_much.exr --max-pixels 1000", "more than --max-pixels allows (1000)"},
      {"render --size 8x8 --max-pixels 0", "--max-pixels: at least one pixel"},
      {"render shot_####.exr --frames 1-2000000000", "shot_0003.exr: no such file"},
      {"render '" INKRIDGE_TESTDATA_DIR "/../fuzz/corpus/gbuffer/damaged_cryptomatte_manifest.exr'",
       "damaged_cryptomatte_manifest.exr: the Cryptomatte manifest of ViewLayer.CryptoObject is "
       "damaged: the hash of \"Cube\" is not a string of 8 hex digits"},
      {"render shot_####.exr --frames -2147483648-2147483647", "shot_-2147483648.exr: no such"},
      // A folder where no file can be made: the output is named, with the reason.
      {"render --size 8x8 -o /proc/picture.png",
       "/proc/picture.png: cannot create a file in its folder: No such file or directory"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
    EXPECT_EQ(result.err.find(".partial"), std::string::npos) << result.err;
  }
  EXPECT_EQ(run("render --size 100x100 --max-pixels 10000 -q").status, 0) << "up to the limit";
}

// However many effect instances render, the start-up notice shows once, on standard error.
TEST_F(HostileInput, TheStartUpNoticeShowsOncePerRun) {
  const ProgramRun result = run("render --size 32x24 --frames 1-3 --jobs 3 -o frame.png");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::size_t notices = 0;
  for (std::size_t at = result.err.find("Inkridge:\n"); at != std::string::npos;
       at = result.err.find("Inkridge:\n", at + 1))
    ++notices;
  EXPECT_EQ(notices, 1u) << result.err;
  EXPECT_EQ(run("render --size 32x24 --frames 1-3 --jobs 3 -q -o frame.png").err, "");
}

}  // namespace
