// --fit, run as a user runs it: on Blender passes, the demo and a mesh scene.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using inktest::ProgramRun;
using inktest::readBytes;
using SettingsFitCommand = inktest::ProgramTest;

const fs::path kStill = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";

// Channel 0 (the silhouette marks) of a dumped edge map, as a set of pixels.
std::vector<bool> silhouetteMarks(const fs::path& path, int* width) {
  auto input = OIIO::ImageInput::open(path.string());
  if (!input) return {};
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(spec.width) * spec.height *
                                   spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data());
  *width = spec.width;
  std::vector<bool> marks;
  for (std::size_t i = 0; i < pixels.size(); i += spec.nchannels) marks.push_back(pixels[i] == 255);
  return marks;
}

// The share of the marks of `a` that have a mark of `b` within one pixel.
double shareNear(const std::vector<bool>& a, const std::vector<bool>& b, int width) {
  const int height = static_cast<int>(a.size()) / width;
  std::size_t marks = 0, near = 0;
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      if (!a[y * width + x]) continue;
      ++marks;
      bool found = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) found = found || b[(y + dy) * width + x + dx];
      near += found;
    }
  }
  return marks == 0 ? 0 : static_cast<double>(near) / marks;
}

TEST_F(SettingsFitCommand, FittedSettingsFileRendersTheBytesOfFit) {
  if (!fs::exists(kStill)) GTEST_SKIP() << "no test data";
  const std::string input = "'" + kStill.string() + "'";
  const ProgramRun settings = run("settings --fit " + input);
  ASSERT_EQ(settings.status, 0) << settings.err;
  const auto document = nlohmann::json::parse(settings.out);
  EXPECT_EQ(document["depthMapping"], "logarithmic");
  EXPECT_EQ(document["creaseClearRadius"], 2.0);  // 240 pixels high
  EXPECT_EQ(document["referenceHeight"], 240);
  EXPECT_EQ(document["softenedObjects"], nlohmann::json::array({3}));  // the torus
  write("fit.json", settings.out);

  const ProgramRun fitted = run("render " + input + " --fit --stats --dump dump -o fit.png");
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  EXPECT_NE(fitted.out.find("fit (frame 1): logarithmic depth"), std::string::npos) << fitted.out;
  const auto record = nlohmann::json::parse(readBytes(file("dump/fit.json")));
  EXPECT_EQ(record["settings"], document);
  EXPECT_GT(record["surfacePixels"], 320 * 240 / 2);  // the sky is background
  ASSERT_EQ(run("render " + input + " --settings fit.json -q -o file.png").status, 0);
  EXPECT_EQ(readBytes(file("fit.png")), readBytes(file("file.png")));
}

TEST_F(SettingsFitCommand, SoftenedObjectsRenderFromTheFileAsFitted) {
  // The still's monkey (object 4) softened: the effect is handed its normals eased toward its
  // facing in the frame, which marks fewer of its folds at 20 degrees (this frame's suppression
  // of marks then leaves the same lines drawn).
  if (!fs::exists(kStill)) GTEST_SKIP() << "no test data";
  const std::string still = "'" + kStill.string() + "' --set creaseAngle=20";
  const std::string softened = still + " --set 'softenedObjects=[4]'";
  const ProgramRun settings = run("settings --fit " + softened);
  ASSERT_EQ(settings.status, 0) << settings.err;
  EXPECT_EQ(nlohmann::json::parse(settings.out)["softenedObjects"], nlohmann::json::array({4}));
  write("fit.json", settings.out);
  const ProgramRun fitted = run("render " + softened + " --fit --stats --dump soft -o soft.png");
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  EXPECT_NE(fitted.out.find("softened objects 4"), std::string::npos) << fitted.out;
  ASSERT_EQ(run("render " + still + " --settings fit.json -q -o file.png").status, 0);
  EXPECT_TRUE(readBytes(file("soft.png")) == readBytes(file("file.png")));
  ASSERT_EQ(run("render " + still + " --fit -q --dump plain -o plain.png").status, 0);
  EXPECT_TRUE(readBytes(file("soft/edges_detected.png")) !=
              readBytes(file("plain/edges_detected.png")));
}

TEST_F(SettingsFitCommand, TheUsersSettingsWinAndKeepTheirUnits) {
  const ProgramRun plain =
      run("settings --fit --size 160x120 --set depthThreshold=4 "
          "--set creaseClearRadius=3");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto document = nlohmann::json::parse(plain.out);
  EXPECT_EQ(document["depthMapping"], "plain");
  EXPECT_EQ(document["creaseClearRadius"], 3.0);
  EXPECT_FLOAT_EQ(document["depthThreshold"].get<float>(),
                  static_cast<float>(4 * document["depthScale"].get<double>()));
  // A file's mapping stays, and --set over --fit as over any settings.
  write("mine.json", R"({"depthMapping": "logarithmic", "depthScale": 100, "depthReference": 2})");
  const auto mine =
      nlohmann::json::parse(run("settings --fit --size 160x120 --settings mine.json").out);
  EXPECT_EQ(mine["depthScale"], 100.0);
  EXPECT_EQ(mine["depthReference"], 2.0);
  // Lengths meant at 10 rows: the radius is fitted for 10 rows and would be 12 at 120.
  const ProgramRun small = run("settings --fit --size 160x120 --set referenceHeight=10");
  ASSERT_EQ(small.status, 0) << small.err;
  EXPECT_EQ(nlohmann::json::parse(small.out)["creaseClearRadius"], 1.0);
  EXPECT_NE(small.err.find("warning: creaseClearRadius is 12 at 120 rows, beyond the panel's "
                           "range; the effect is handed 10"),
            std::string::npos)
      << small.err;
  for (const char* withoutFit : {"settings input.exr", "settings --size 10x10"}) {
    EXPECT_EQ(run(withoutFit).status, 2) << withoutFit;
  }
}

TEST_F(SettingsFitCommand, AShotIsFittedOnItsFirstFrameOnly) {
  const std::string shot = "--size 80x60 --frames 3-4 --fit";
  const ProgramRun rendered = run("render " + shot + " -q --dump dump -o frame.png");
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  const auto record = nlohmann::json::parse(readBytes(file("dump/0003/fit.json")));
  EXPECT_EQ(record["frame"], 3);
  EXPECT_FALSE(fs::exists(file("dump/0004/fit.json")));
  EXPECT_EQ(record["settings"], nlohmann::json::parse(run("settings " + shot).out));
}

TEST_F(SettingsFitCommand, APlainDepthScaleOfTheSettingsIsTheDepthScaleOption) {
  if (!fs::exists(kStill)) GTEST_SKIP() << "no test data";
  const std::string input = "'" + kStill.string() + "'";
  ASSERT_EQ(run("render " + input + " --depth-scale 100 -q -o option.png").status, 0);
  ASSERT_EQ(run("render " + input + " --set depthScale=100 -q -o setting.png").status, 0);
  EXPECT_EQ(readBytes(file("option.png")), readBytes(file("setting.png")));
}

// The defaults suit centimetres: there the fit draws the silhouettes that they draw.
TEST_F(SettingsFitCommand, OnCentimetreScenesTheFitDrawsWhatTheDefaultsDraw) {
  std::ofstream(file("box.obj"))
      << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
  for (const std::string scene : {"", "box.obj --depth-scale 100"}) {
    for (const std::string fit : {"", "--fit"}) {
      const ProgramRun result = run("render " + scene + " --size 640x360 -q " + fit +
                                    " --dump dump" + fit + " -o picture.png");
      ASSERT_EQ(result.status, 0) << result.err;
    }
    int width = 0;
    const auto plain = silhouetteMarks(file("dump/edges_thinned.png"), &width);
    const auto fitted = silhouetteMarks(file("dump--fit/edges_thinned.png"), &width);
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(shareNear(plain, fitted, width), 0.95) << scene;
    EXPECT_GT(shareNear(fitted, plain, width), 0.95) << scene;
  }
}

}  // namespace
