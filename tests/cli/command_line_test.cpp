// The built program, run as a user runs it.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/gbuffer_files.h"

namespace {

namespace fs = std::filesystem;

using inktest::ProgramRun;
using inktest::readBytes;
using inktest::uniformPart;
using inktest::writeImage;
using CommandLine = inktest::ProgramTest;

std::vector<std::uint8_t> readPixels(const fs::path& path, int* width = nullptr,
                                     int* height = nullptr) {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path.string(), &config);
  if (!input) return {};
  const OIIO::ImageSpec& spec = input->spec();
  if (width) *width = spec.width;
  if (height) *height = spec.height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(spec.width) * spec.height *
                                   spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data());
  return pixels;
}

TEST_F(CommandLine, StylesAndSettingsPrintWhatSettingsFilesSay) {
  const ProgramRun styles = run("styles");
  EXPECT_EQ(styles.status, 0);
  EXPECT_NE(styles.out.find("\"Wiggle Lines\""), std::string::npos);
  EXPECT_NE(styles.out.find("\"Frame-to-Frame Variation\""), std::string::npos);

  std::ofstream(file("mine.json")) << R"({"fadeFar": 500, "crease": {"style": "Pencil"}})";
  const ProgramRun settings =
      run("settings --settings mine.json --set 'crease.Pressure=60' --set creaseAngle=30 "
          "--set referenceHeight=720");
  ASSERT_EQ(settings.status, 0) << settings.err;
  const auto printed = nlohmann::json::parse(settings.out);
  EXPECT_EQ(printed["fadeFar"], 500.0);
  EXPECT_EQ(printed["creaseAngle"], 30.0);
  EXPECT_EQ(printed["crease"]["style"], "Pencil");
  EXPECT_EQ(printed["crease"]["Pressure"], 60);
  EXPECT_EQ(printed["referenceHeight"], 720);

  // What it prints is a settings file that gives the same settings.
  std::ofstream(file("printed.json")) << settings.out;
  EXPECT_EQ(run("settings --settings printed.json").out, settings.out);
}

TEST_F(CommandLine, UsageErrorsAndUnusableInputsExitWithTwo) {
  std::ofstream(file("broken.json")) << "{\n  \"fadeFar\": 10,,\n}";
  writeImage(file("no_normals.exr").string(), {uniformPart(8, 6, {"R", "G", "B", "Z", "id"})});
  writeImage(file("huge.exr").string(), {uniformPart(65534, 1)});
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"", ""},
      {"paint", ""},
      {"render --no-such-option", ""},
      {"panel --settings broken.json", "broken.json: syntax error at line 2, column 17"},
      {"settings --settings broken.json", "broken.json: syntax error at line 2, column 17"},
      {"settings --settings absent.json", "absent.json: cannot open the settings file"},
      {"settings --set crease.Frequency=3", "unknown parameter \"Frequency\" of style \"Pen\""},
      {"render absent.exr", "absent.exr: no such file"},
      {"render no_normals.exr",
       "no_normals.exr: missing channels: normal (Normal.X/Y/Z or N.X/Y/Z)"},
      {"render huge.exr", "huge.exr: the picture is 65534x1 pixels, more than the effect takes"},
      {"render --size 70000x100", "--size 70000x100: the picture is 70000x100 pixels"},
      {"render shot_####.exr --frames 5-6", "shot_####.exr: no files match frames 5-6"},
      {"render --size 10", "--size 10: expected WxH"},
      {"render --size 8x8 --jobs 0", "--jobs: at least one job"},
      {"render --size 8x8 --jobs -1", "--jobs: at least one job"},
      {"render --size 8x8 --fps nan", "--fps: the frame rate must be a positive number"},
      {"render --size 8x8 --depth-scale inf", "--depth-scale: the scale must be a positive number"},
      {"render -o picture.jpg", "-o picture.jpg: the name must end in .png, .exr, .tif or .tiff"},
      {"render --plugin absent.so --size 8x8", "absent.so"},
      {"render --plugin taken.txt --size 8x8",
       "taken.txt: is not an Inkridge plug-in (it is not a library)"},
      {"render --size 8x8 --dump taken.txt", "taken.txt: cannot create the folder: "},
  };
  std::ofstream(file("taken.txt")) << "not a folder";
  std::ofstream(file("inkridge.png")) << "an earlier picture";
  for (const auto& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
  EXPECT_EQ(readBytes(file("inkridge.png")), "an earlier picture");
}

TEST_F(CommandLine, RendersTheDemoQuietlyOrWithStatistics) {
  const ProgramRun quiet = run("render --size 96x54 -q -o demo.png");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");
  int width = 0, height = 0;
  const auto pixels = readPixels(file("demo.png"), &width, &height);
  EXPECT_EQ(width, 96);
  EXPECT_EQ(height, 54);
  // Lines on white paper: some dark pixels, mostly white.
  std::size_t white = 0, dark = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] == 255) ++white;
    if (pixels[i] < 128) ++dark;
  }
  EXPECT_GT(white, pixels.size() / 8);
  EXPECT_GT(dark, 10u);

  const ProgramRun stats = run("render --size 96x54 --frames 1-2 --stats -o stats.png");
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("frame 1: read "), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find("frame 2: read "), std::string::npos) << stats.out;
  EXPECT_NE(stats.err.find("wrote stats_0002.png"), std::string::npos) << stats.err;
}

TEST_F(CommandLine, LengthsMeantAtAReferenceHeightAreDrawnScaledToTheFrame) {
  // At twice the reference height the effect is handed every length doubled.
  const std::string demo = "render --size 160x120 -q ";
  ASSERT_EQ(run(demo + "--set referenceHeight=60 -o scaled.png").status, 0);
  ASSERT_EQ(run(demo + "--set creaseClearRadius=10 --set minChainLength=10 --set fitTolerance=2 "
                       "--set silhouette.Radius=1.4 --set crease.Radius=1.4 -o by_hand.png")
                .status,
            0);
  EXPECT_TRUE(readPixels(file("scaled.png")) == readPixels(file("by_hand.png")));
  // At its own height nothing changes.
  ASSERT_EQ(run(demo + "--set referenceHeight=120 -o own.png").status, 0);
  ASSERT_EQ(run(demo + "-o plain.png").status, 0);
  EXPECT_TRUE(readPixels(file("own.png")) == readPixels(file("plain.png")));

  const ProgramRun stats = run("render --size 160x120 --set referenceHeight=40 --stats -o s.png");
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("lengths at 120 rows: 3 x those at referenceHeight 40; "
                           "creaseClearRadius 15 -> 10\n"),
            std::string::npos)
      << stats.out;
}

TEST_F(CommandLine, ParallelFramesGiveTheBytesOfASerialRender) {
  ASSERT_EQ(run("render --size 120x68 --frames 1-6 --jobs 1 -q -o serial_#.png").status, 0);
  const ProgramRun parallel =
      run("render --size 120x68 --frames 1-6 --jobs 4 -q -o parallel_#.png");
  ASSERT_EQ(parallel.status, 0) << parallel.err;
  for (int frame = 1; frame <= 6; ++frame) {
    const std::string serial = readBytes(file("serial_" + std::to_string(frame) + ".png"));
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(serial, readBytes(file("parallel_" + std::to_string(frame) + ".png"))) << frame;
  }
  // The orbit moves the camera: the frames differ from each other.
  EXPECT_NE(readBytes(file("serial_1.png")), readBytes(file("serial_2.png")));
}

TEST_F(CommandLine, DumpAndSvgComeWithThePictureTheyBelongTo) {
  const ProgramRun result =
      run("render --size 160x90 --dump dump --svg lines.svg -o picture.png "
          "--set crease.style=Pencil");
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name :
       {"edges_detected.png", "edges_suppressed.png", "edges_thinned.png", "chains_silhouette.json",
        "chains_crease.json", "curves_silhouette.json", "curves_crease.json", "lines.png"}) {
    EXPECT_TRUE(fs::exists(file("dump") / name)) << name;
  }
  int width = 0, height = 0;
  readPixels(file("dump") / "edges_thinned.png", &width, &height);
  EXPECT_EQ(width, 162);  // the edge map is two pixels larger each way
  EXPECT_EQ(height, 92);

  // The line image before compositing is the picture's colour.
  const auto lines = readPixels(file("dump") / "lines.png");
  const auto picture = readPixels(file("picture.png"));
  ASSERT_EQ(lines.size() / 3, picture.size() / 4);
  for (std::size_t i = 0; i < lines.size() / 3; ++i) {
    ASSERT_EQ(lines[i * 3], picture[i * 4]) << i;
    ASSERT_EQ(lines[i * 3 + 2], picture[i * 4 + 2]) << i;
  }

  const auto chains = nlohmann::json::parse(readBytes(file("dump") / "chains_silhouette.json"));
  ASSERT_TRUE(chains.is_array());
  ASSERT_FALSE(chains.empty());
  EXPECT_EQ(chains[0][0].size(), 3u);
  const auto curves = nlohmann::json::parse(readBytes(file("dump") / "curves_crease.json"));
  ASSERT_FALSE(curves.empty());
  EXPECT_EQ(curves[0][0]["depth"].size(), 4u);

  const std::string svg = readBytes(file("lines.svg"));
  EXPECT_NE(svg.find("<g id=\"silhouettes\""), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"creases\""), std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M "), std::string::npos);

  // The same render without inspection writes the same picture.
  ASSERT_EQ(run("render --size 160x90 -o plain.png --set crease.style=Pencil -q").status, 0);
  EXPECT_EQ(readBytes(file("plain.png")), readBytes(file("picture.png")));
}

TEST_F(CommandLine, AFailedFrameIsWrittenAsRenderedAndExitsWithOne) {
  const ProgramRun result =
      run("render --size 64x36 --frames 1-3 --jobs 1 --test-fail-frame 2 -o f_#.png");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("frame 2: the effect failed; f_2.png holds the picture as rendered"),
            std::string::npos)
      << result.err;
  // The rendered picture of the demo is grey shading, not white paper.
  const auto failed = readPixels(file("f_2.png"));
  const auto drawn = readPixels(file("f_3.png"));
  ASSERT_FALSE(failed.empty());
  EXPECT_LT(failed[(18 * 64 + 32) * 4], 255);
  EXPECT_FALSE(drawn.empty());
}

// A plug-in named by a bare file name is the file in the current folder, as any other
// file name on the command line, not a library looked for on the system's search path.
TEST_F(CommandLine, APluginIsTheFileItsPathNames) {
  const fs::path built = fs::path(INKRIDGE_BINARY).parent_path();
  fs::copy_file(built / "inkridge_effect.so", file("effect.so"));
  fs::copy(built / "res", file("res"), fs::copy_options::recursive);
  const ProgramRun result = run("render --plugin effect.so --size 32x24 -q -o picture.png");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(file("picture.png")));
}

// The image library is loaded only to write pictures: without it, a render fails naming the
// missing file and writes nothing, and commands that write no picture run as before.
// PNG pictures are encoded in the program; only EXR and TIFF need the codec module.
TEST_F(CommandLine, WithoutThePictureCodecOnlyWritingExrAndTiffFails) {
  const fs::path built = fs::path(INKRIDGE_BINARY).parent_path();
  fs::copy_file(INKRIDGE_BINARY, file("inkridge"));
  const std::string alone = "'" + file("inkridge").string() + "' ";
  const std::string plugin = "--plugin '" + (built / "inkridge_effect.so").string() + "' ";
  EXPECT_EQ(std::system((alone + "--version > /dev/null").c_str()), 0);
  EXPECT_EQ(std::system((alone + "styles > /dev/null").c_str()), 0);
  const auto renderTo = [&](const std::string& picture) {
    const std::string render = alone + "render " + plugin + "--size 32x24 -q -o '" +
                               file(picture).string() + "' 2> '" + file("errors.txt").string() +
                               "'";
    const int status = std::system(render.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(renderTo("picture.png"), 0) << readBytes(file("errors.txt"));
  EXPECT_EQ(readPixels(file("picture.png")).size(), 32u * 24 * 4);
  for (const char* picture : {"picture.exr", "picture.tif"}) {
    EXPECT_EQ(renderTo(picture), 2) << picture;
    const std::string errors = readBytes(file("errors.txt"));
    EXPECT_NE(errors.find("inkridge_pictures.so: missing"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(file(picture))) << picture;
  }
}

TEST_F(CommandLine, RendersAMeshScene) {
  std::ofstream(file("box.obj"))
      << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
  const ProgramRun result = run("render box.obj --size 80x60 --depth-scale 100 -q -o box.png");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto pixels = readPixels(file("box.png"));
  ASSERT_EQ(pixels.size(), 80u * 60 * 4);
  EXPECT_EQ(pixels[3], 0);                         // background keeps its alpha 0
  EXPECT_EQ(pixels[(30 * 80 + 40) * 4 + 3], 255);  // the box is opaque
}

TEST_F(CommandLine, RendersABlenderFrame) {
  const fs::path exr = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  ASSERT_TRUE(fs::exists(exr)) << "the test data is missing: " << exr;
  const ProgramRun result = run("render '" + exr.string() + "' --depth-scale 100 -q -o still.png");
  ASSERT_EQ(result.status, 0) << result.err;
  int width = 0, height = 0;
  const auto pixels = readPixels(file("still.png"), &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  std::size_t dark = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) dark += pixels[i] < 128;
  EXPECT_GT(dark, 200u);
}

TEST_F(CommandLine, StylesAsJsonListTheStylesWithTheirDefaults) {
  const ProgramRun listing = run("styles --json");
  ASSERT_EQ(listing.status, 0) << listing.err;
  const auto styles = nlohmann::json::parse(listing.out);
  const std::string text = run("styles").out;
  ASSERT_EQ(styles.size(), 4u);
  for (const auto& style : styles) {
    EXPECT_NE(text.find("\"" + style.at("name").get<std::string>() + "\""), std::string::npos);
  }
  // The first style is the default one: its defaults are what `settings` prints for it.
  const auto defaults = nlohmann::json::parse(run("settings").out).at("silhouette");
  EXPECT_EQ(defaults.at("style"), styles[0].at("name"));
  for (const auto& parameter : styles[0].at("parameters")) {
    EXPECT_EQ(defaults.at(parameter.at("name").get<std::string>()), parameter.at("default"));
  }
}

}  // namespace
