// What `inkridge render` writes: output modes, layers, and the outputs it refuses to write.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "program_run.h"
#include "support/full_disk.h"
#include "support/gbuffer_files.h"

namespace {

namespace fs = std::filesystem;

using inktest::ProgramRun;
using inktest::readBytes;
using OutputOptions = inktest::ProgramTest;

// Gives interleaved 8-bit samples, or an empty vector when the file cannot be opened. The size is
// not reported, so callers rely on the size they asked the program to render.
std::vector<std::uint8_t> readPixels(const fs::path& path) {
  OIIO::ImageSpec config;
  // Keeps the colour as the file stores it; OpenImageIO would otherwise multiply it by alpha, and
  // transparent pixels would lose theirs.
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path.string(), &config);
  if (!input) return {};
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(spec.width) * spec.height *
                                   spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data());
  return pixels;
}

TEST_F(OutputOptions, AnOutputThatIsAnInputFileIsRefusedBeforeAnythingIsWritten) {
  for (const char* name : {"s_0001.exr", "s_0002.exr"}) {
    inktest::writeImage(file(name).string(), {inktest::uniformPart(8, 6)});
  }
  fs::create_symlink("s_0001.exr", file("link.exr"));
  const std::string passes = readBytes(file("s_0001.exr"));
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"render s_####.exr -o s_####.exr", "-o s_0001.exr: is the input file s_0001.exr"},
      {"render s_0001.exr -o ./s_0001.exr", "-o ./s_0001.exr: is the input file s_0001.exr"},
      {"render s_0001.exr -o link.exr", "-o link.exr: is the input file s_0001.exr"},
      {"render s_####.exr --frames 1 -o s_0002.exr", "-o s_0002.exr: is the input file"},
      {"render s_####.exr -o ok_####.png --svg s_####.exr", "--svg s_0001.exr: is the input"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(readBytes(file("s_0001.exr")), passes);
  }
  EXPECT_FALSE(fs::exists(file("ok_0001.png")));
}

TEST_F(OutputOptions, OutputsThatWouldOverwriteEachOtherAreUsageErrors) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"render -o a.png --svg a.png", "--svg a.png: the same file as -o a.png"},
      {"render -o D/lines.png --dump D", "--dump D/lines.png: the same file as -o D/lines.png"},
      {"render -o a.png --layers", "--layers: -o a.png is no EXR file"},
      {"render --output-mode ink", "--output-mode"},
  };
  // The folder exists beforehand, so D/lines.png is refused for being named twice and not for want
  // of a folder.
  fs::create_directory(file("D"));
  for (const auto& c : cases) {
    const ProgramRun result = run(std::string(c.arguments) + " --size 32x24 -q");
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(file("a.png")));
  EXPECT_FALSE(fs::exists(file("D/lines.png")));
}

// The same scene is rendered three times. The frame and paper pictures are compared pixel by
// pixel, while the lines file is only asked which channels it has.
TEST_F(OutputOptions, ModesChangeWhatThePictureHolds) {
  // A tetrahedron: the picture around it is transparent as rendered.
  write("tet.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nv 0 0 10\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n");
  ASSERT_EQ(run("render tet.obj --size 64x48 -q -o frame.png").status, 0);
  ASSERT_EQ(run("render tet.obj --size 64x48 -q --output-mode paper -o paper.png").status, 0);
  ASSERT_EQ(run("render tet.obj --size 64x48 -q --output-mode lines -o lines.exr --layers").status,
            0);
  const auto frame = readPixels(file("frame.png"));
  const auto paper = readPixels(file("paper.png"));
  ASSERT_EQ(frame.size(), paper.size());
  bool transparentInFrame = false;
  // Paper mode may change alpha alone: each pixel keeps its red sample and becomes opaque. The
  // flag makes sure that the frame had transparent pixels to begin with, without which the alpha
  // check would show nothing.
  for (std::size_t i = 0; i < frame.size(); i += 4) {
    transparentInFrame = transparentInFrame || frame[i + 3] < 255;
    EXPECT_EQ(paper[i + 3], 255);
    EXPECT_EQ(paper[i], frame[i]);
  }
  EXPECT_TRUE(transparentInFrame);
  auto lines = OIIO::ImageInput::open(file("lines.exr").string());
  ASSERT_TRUE(lines);
  // channelindex() gives -1 for a name the file does not have, so 0 or more means that the channel
  // is there.
  EXPECT_GE(lines->spec().channelindex("lines.Y"), 0);
  EXPECT_GE(lines->spec().channelindex("Depth.Z"), 0);
}

// Reads samples as floats, because 8 bits would hide small differences and cut off values outside
// 0 to 1, which an EXR file can hold. The channels of the layers are interleaved with those of the
// picture, so comparing two vectors compares them too.
std::vector<float> readFloats(const fs::path& path) {
  auto input = OIIO::ImageInput::open(path.string());
  if (!input) return {};
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<float> values(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, values.data());
  return values;
}

// The inspection output reads the whole input, so a render with --dump keeps all of it; one
// without frees, as soon as the effect has them, the samples and colours no output reads.
// The modes and layers that read the input find the same in it either way.
TEST_F(OutputOptions, PicturesMadeFromTheInputAreTheSameWhetherTheDumpKeepsItOrNot) {
  const fs::path exr = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  for (const std::string outputs :
       {"--output-mode over -o P.png", "--output-mode lines --layers -o P.exr",
        "--output-mode over --layers -o P.exr"}) {
    // Puts the name in place of the P and reads back the file that the last word names:
    // "--output-mode over -o P.png" with "freed" writes and reads freed.png. The output name must
    // therefore stay last in `outputs`, and further options go in `extra`.
    const auto render = [&](const std::string& name, const std::string& extra) {
      std::string options = outputs;
      options.replace(options.find("P."), 1, name);
      EXPECT_EQ(run("render -q '" + exr.string() + "' --depth-scale 100 " + options + extra).status,
                0)
          << options;
      return readFloats(file(options.substr(options.rfind(' ') + 1)));
    };
    const std::vector<float> freed = render("freed", "");
    // Two files that could not be read would give equal empty vectors, so the comparison needs
    // this check first.
    EXPECT_FALSE(freed.empty()) << outputs;
    EXPECT_EQ(freed, render("kept", " --dump dumped")) << outputs;
  }
}

// The share of the dark pixels of `a` that have a dark pixel of `b` at most one pixel away.
double darkSharedWithin(const std::vector<std::uint8_t>& a, int aChannels,
                        const std::vector<std::uint8_t>& b, int bChannels, int width, int height) {
  // Only the first channel is looked at, and a sample below 230 counts as dark, which takes in
  // light grey edges. The bounds are tested before the index is used, so neighbours beyond the
  // border simply count as not dark.
  const auto dark = [&](const std::vector<std::uint8_t>& p, int channels, int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height &&
           p[static_cast<std::size_t>((y * width + x) * channels)] < 230;
  };
  int darkPixels = 0;
  int shared = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!dark(a, aChannels, x, y)) continue;
      ++darkPixels;
      bool near = false;
      // The 3x3 neighbourhood includes the pixel itself. One pixel of tolerance allows for two
      // programs smoothing the same edge differently.
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) near = near || dark(b, bChannels, x + dx, y + dy);
      }
      shared += near ? 1 : 0;
    }
  }
  // A picture without dark pixels gives 0, so a blank one fails the caller's lower bound instead
  // of dividing by zero.
  return darkPixels == 0 ? 0 : static_cast<double>(shared) / darkPixels;
}

// The pixels rsvg-convert draws of an SVG file into `png`; none when it fails.
std::vector<std::uint8_t> drawnByRsvg(const fs::path& svg, const fs::path& png) {
  const std::string command = "rsvg-convert '" + svg.string() + "' -o '" + png.string() + "'";
  return std::system(command.c_str()) == 0 ? readPixels(png) : std::vector<std::uint8_t>{};
}

// What rsvg-convert draws from the SVG lies where the PNG's lines are, and the other way round.
TEST_F(OutputOptions, TheSvgDrawsThePicturesLines) {
  if (std::system("command -v rsvg-convert > /dev/null") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  }
  const fs::path exr = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  // "Pencil"'s grains are sparse, where its SVG is an even grey along the whole stroke: only
  // its grains are checked to lie under the SVG's strokes.
  const struct {
    const char* style;
    bool svgOnTheLines;
  } cases[] = {{"Pen", true}, {"Ink Brush", true}, {"Wiggle Lines", true}, {"Pencil", false}};
  for (const auto& [style, svgOnTheLines] : cases) {
    const std::string styles =
        std::string(" --set silhouette.style='") + style + "' --set crease.style='" + style + "'";
    ASSERT_EQ(run("render -q '" + exr.string() +
                  "' --depth-scale 100 --output-mode paper -o p.png --svg s.svg" + styles)
                  .status,
              0);
    const auto svg = drawnByRsvg(file("s.svg"), file("s.png"));
    const auto png = readPixels(file("p.png"));
    ASSERT_EQ(png.size(), 320u * 240 * 4);
    ASSERT_GE(svg.size(), 320u * 240 * 3);
    const int svgChannels = static_cast<int>(svg.size() / (320 * 240));
    EXPECT_GT(darkSharedWithin(png, 4, svg, svgChannels, 320, 240), 0.9) << style;
    if (svgOnTheLines) {
      EXPECT_GT(darkSharedWithin(svg, svgChannels, png, 4, 320, 240), 0.8) << style;
    }
  }
}

TEST_F(OutputOptions, AFullDiskKeepsTheOldPictureAndSaysWhy) {
  const inktest::FullDisk disk;
  if (!disk.refusal().empty()) {
    GTEST_SKIP() << "cannot mount a tmpfs to fill (needs root): " << disk.refusal();
  }
  const std::string picture = (disk.folder() / "demo.png").string();
  ASSERT_EQ(run("render --size 32x24 -q -o " + picture).status, 0);
  const std::string old = readBytes(picture);
  disk.fill();
  const ProgramRun result = run("render --size 640x480 -q -o " + picture);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find(picture + ": cannot be written: No space left on device"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(readBytes(picture), old);
}

// A frame is written while the next one renders: the first write that fails stops the render
// with its reason, and the frame rendered meanwhile leaves no file either.
TEST_F(OutputOptions, AFullDiskStopsASequenceAtItsFirstFrame) {
  const inktest::FullDisk disk;
  if (!disk.refusal().empty()) {
    GTEST_SKIP() << "cannot mount a tmpfs to fill (needs root): " << disk.refusal();
  }
  // The disk is full before the render starts, so already the first frame's write fails.
  disk.fill();
  const std::string pattern = (disk.folder() / "shot_####.png").string();
  const ProgramRun result = run("render --size 320x240 --frames 1-4 --jobs 1 -q -o " + pattern);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("shot_0001.png: cannot be written: No space left on device"),
            std::string::npos)
      << result.err;
  // All four names are checked, so neither an unfinished file nor a later frame may be left
  // behind.
  for (const char* name : {"shot_0001.png", "shot_0002.png", "shot_0003.png", "shot_0004.png"}) {
    EXPECT_FALSE(fs::exists(disk.folder() / name)) << name;
  }
}

// The still's monkey (object 1) in red, the rest in blue.
constexpr const char* kMonkeyAndRest =
    R"({"lineSets": [{"name": "monkey", "objects": [1], "colour": "#ff0000"},)"
    R"( {"name": "rest", "objects": [2, 3, 4, 5], "colour": "#0000ff"}]})";

// The channels of an EXR file by name, each one value per pixel.
std::map<std::string, std::vector<float>> channelsOf(const fs::path& path) {
  auto input = OIIO::ImageInput::open(path.string());
  if (!input) return {};
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<float> values(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, values.data());
  std::map<std::string, std::vector<float>> channels;
  for (int c = 0; c < spec.nchannels; ++c) {
    std::vector<float>& channel = channels[spec.channel_name(c)];
    for (std::size_t i = c; i < values.size(); i += spec.nchannels) channel.push_back(values[i]);
  }
  return channels;
}

// Each set's layer holds the coverage of its own ink, the sets' layers add up to all the ink,
// and the lines are in the sets' colours, associated with their alpha as EXR holds them.
TEST_F(OutputOptions, AnExrWithLayersHasALayerForEachLineSet) {
  const fs::path exr = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  write("sets.json", kMonkeyAndRest);
  const std::string render = "render -q '" + exr.string() + "' --depth-scale 100 --layers ";
  ASSERT_EQ(run(render + "--settings sets.json --output-mode lines -o sets.exr").status, 0);
  ASSERT_EQ(run(render + "--output-mode lines -o plain.exr").status, 0);
  auto sets = channelsOf(file("sets.exr"));
  const auto plain = channelsOf(file("plain.exr"));
  ASSERT_EQ(sets.count("lines.monkey") + sets.count("lines.rest"), 2u);
  EXPECT_EQ(sets.count("lines.Y") + plain.count("lines.monkey"), 1u);
  EXPECT_EQ(sets["lines.Y"], plain.at("lines.Y"));
  std::size_t inkOf[2] = {0, 0};
  for (std::size_t i = 0; i < sets["lines.Y"].size(); ++i) {
    const float monkey = sets["lines.monkey"][i], rest = sets["lines.rest"][i];
    ASSERT_TRUE(monkey == 0 || rest == 0) << "pixel " << i;
    ASSERT_EQ(monkey + rest, sets["lines.Y"][i]) << "pixel " << i;
    ASSERT_EQ(sets["A"][i], sets["lines.Y"][i]) << "pixel " << i;
    ASSERT_EQ(sets["G"][i], 0.0f);
    ASSERT_EQ(sets[monkey > 0 ? "R" : "B"][i], sets["A"][i]) << "pixel " << i;
    ASSERT_EQ(sets[monkey > 0 ? "B" : "R"][i], 0.0f) << "pixel " << i;
    inkOf[0] += monkey > 0;
    inkOf[1] += rest > 0;
  }
  EXPECT_GT(inkOf[0], 500u);
  EXPECT_GT(inkOf[1], 500u);
}

// The text of the SVG group with this id, up to its end.
std::string svgGroupText(const std::string& svg, const std::string& id) {
  const std::size_t start = svg.find("<g id=\"" + id + "\"");
  if (start == std::string::npos) return "";
  std::size_t depth = 0;
  for (std::size_t at = start; at < svg.size(); ++at) {
    if (svg.compare(at, 2, "<g") == 0) ++depth;
    if (svg.compare(at, 4, "</g>") == 0 && --depth == 0) return svg.substr(start, at - start);
  }
  return "";
}

// The SVG groups each set's curves in its styles and colour, leaves out a set not drawn, and
// draws them where the picture does; the inspection output that makes it runs the sets as the
// plug-in does and finds its very picture.
TEST_F(OutputOptions, TheSvgHasAGroupForEachLineSet) {
  const fs::path exr = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  write("sets.json", R"({"lineSets": [{"name": "monkey", "objects": [1], "colour": "#ff0000",)"
                     R"( "silhouette": {"style": "Ink Brush"}},)"
                     R"( {"name": "rest", "objects": [2, 3, 4], "colour": "#0000ff"},)"
                     R"( {"name": "ground", "objects": [5], "visible": false}]})");
  const ProgramRun result = run("render -q '" + exr.string() +
                                "' --depth-scale 100 --settings sets.json --output-mode paper "
                                "-o p.png --svg s.svg --dump d");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(file("d/lines.png")));
  const std::string svg = readBytes(file("s.svg"));
  const std::string monkey = svgGroupText(svg, "monkey");
  const std::string rest = svgGroupText(svg, "rest");
  EXPECT_NE(monkey.find("<g id=\"monkey\" stroke=\"#ff0000\">"), std::string::npos) << monkey;
  EXPECT_NE(monkey.find("<g id=\"monkey.silhouettes\" class=\"Ink Brush\" fill=\"none\" "
                        "stroke=\"#ff0000\""),
            std::string::npos);
  EXPECT_NE(monkey.find("<g id=\"monkey.creases\" class=\"Pen\""), std::string::npos);
  EXPECT_NE(rest.find("<g id=\"rest.silhouettes\" class=\"Pen\" fill=\"none\" stroke=\"#0000ff\""),
            std::string::npos)
      << rest;
  EXPECT_NE(monkey.find("<path"), std::string::npos);
  EXPECT_NE(rest.find("<path"), std::string::npos);
  EXPECT_EQ(svg.find("ground"), std::string::npos);
  // The objects in no set keep the plain groups, empty here.
  EXPECT_EQ(svgGroupText(svg, "silhouettes").find("<path"), std::string::npos);
  if (std::system("command -v rsvg-convert > /dev/null") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  }
  const auto drawn = drawnByRsvg(file("s.svg"), file("s.png"));
  ASSERT_FALSE(drawn.empty());
  const auto png = readPixels(file("p.png"));
  const int channels = static_cast<int>(drawn.size() / (320 * 240));
  // Each set's colour where its strokes are: red (or blue) stands out in one channel.
  for (const int channel : {0, 2}) {
    const auto only = [channel](const std::vector<std::uint8_t>& p, int pixelChannels) {
      std::vector<std::uint8_t> grey(320 * 240, 255);
      for (std::size_t i = 0; i < grey.size(); ++i) {
        const std::uint8_t* pixel = p.data() + i * static_cast<std::size_t>(pixelChannels);
        const int other = 2 - channel;
        if (pixel[channel] > 200 && pixel[other] < 150) grey[i] = pixel[1];
      }
      return grey;
    };
    // A curve is the set's that owns most of its pixels, so the end of one that runs on into
    // a neighbour (or into a set not drawn) has the colour its start has in the picture.
    EXPECT_GT(darkSharedWithin(only(drawn, channels), 1, only(png, 4), 1, 320, 240), 0.75)
        << "channel " << channel;
  }
}

// The file named is the one that has no material ids.
TEST_F(OutputOptions, ALineSetOfMaterialsNeedsFramesWithMaterialIds) {
  write("sets.json", R"({"lineSets": [{"name": "glass", "materials": [2]}]})");
  const fs::path still = fs::path(INKRIDGE_TESTDATA_DIR) / "still_320x240_0001.exr";
  const struct {
    std::string input;
    std::string named;
  } cases[] = {{"'" + still.string() + "'", still.string()}, {"--size 32x24", "the demo scene"}};
  for (const auto& c : cases) {
    const ProgramRun result = run("render " + c.input + " -q --settings sets.json -o p.png");
    EXPECT_EQ(result.status, 2) << c.input;
    EXPECT_NE(result.err.find(c.named + ": has no material ids (IndexMA or a Cryptomatte "
                                        "material layer) for line set \"glass\""),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(file("p.png")));
  }
  const fs::path withIds = fs::path(INKRIDGE_TESTDATA_DIR) / "pass_index_64x48_0001.exr";
  EXPECT_EQ(run("render '" + withIds.string() + "' -q --settings sets.json -o p.png").status, 0);
}

}  // namespace
