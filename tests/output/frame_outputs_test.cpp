/*
 * Checks what is written for a rendered frame, under which names, and which requests are refused.
 * An OutputRequest and the list of frames make a FrameOutputs, which writes the picture, hands out
 * the SVG and dump names and reports clashes between files. The picture tests feed it the same
 * four known pixels and read the file back through OpenImageIO. The clash tests run inside a
 * temporary working directory, so that short relative names can be compared in full.
 */
#include "output/frame_outputs.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temporary_folder.h"

namespace inkhost {
namespace {

namespace fs = std::filesystem;
using inktest::TemporaryFolder;
using Bytes = std::vector<std::uint8_t>;

// Four pixels with known answers: paper the lines left alone, a line on the background
// (alpha 0), a line inside an object, and a grey line on a half-transparent edge.
const Bytes kDrawing = {255, 255, 255, 255, 0, 0, 0, 0, 51, 51, 51, 255, 128, 128, 128, 128};
// Matches kDrawing pixel for pixel. The second pixel has colour under alpha 0, which must survive
// wherever the input is passed on unchanged.
const Bytes kInput = {9, 8, 7, 255, 10, 20, 30, 0, 200, 100, 50, 255, 100, 150, 250, 128};

TEST(OutputMode, EachModeDerivesItsPictureFromTheDrawingAndTheInput) {
  // In "lines" the colour is black and alpha is 255 minus the grey, whatever the drawing's own
  // alpha: 51 gives 204, 128 gives 127. In "over" the third pixel's 200 becomes 200 * 51 / 255 =
  // 40, and the last pixel's 250 becomes 125.49, rounded to 125.
  const struct {
    const char* name;
    Bytes expected;
  } cases[] = {
      {"frame", kDrawing},
      {"paper", {255, 255, 255, 255, 0, 0, 0, 255, 51, 51, 51, 255, 128, 128, 128, 255}},
      {"lines", {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 204, 0, 0, 0, 127}},
      // The input's colour times the line grey / 255, rounded; alpha as rendered.
      {"over", {9, 8, 7, 255, 0, 0, 0, 0, 40, 20, 10, 255, 50, 75, 125, 128}},
  };
  for (const auto& c : cases) {
    const auto mode = outputModeNamed(c.name);
    // Must stop the test here, since the next line dereferences the mode.
    ASSERT_TRUE(mode) << c.name;
    EXPECT_EQ(pictureInMode(*mode, kDrawing, kInput), c.expected) << c.name;
  }
  // Mode names are case-sensitive.
  EXPECT_FALSE(outputModeNamed("Frame"));
}

// The colours are always the four pixels of kInput, so width times height has to be 4 for the
// buffers to agree.
FrameSamples samplesOf(std::int32_t width, std::int32_t height) {
  FrameSamples samples;
  samples.width = width;
  samples.height = height;
  samples.samples.resize(static_cast<std::size_t>(width) * height);
  samples.rgba = kInput;
  // Only the third pixel hits an object; the others keep the defaults, which lets the tests see
  // what a miss writes.
  PixelSample& hit = samples.samples[2];
  hit = {true, 7, 12.5f, {0.0f, 0.6f, 0.8f}};
  return samples;
}

TEST(FrameOutputs, LayersCarryTheCoverageAndThePassesUnderTheirMultilayerNames) {
  const TemporaryFolder temporary;
  OutputRequest request;
  request.picture = (temporary.path() / "lines.exr").string();
  request.mode = OutputMode::lines;
  request.layers = true;
  const FrameOutputs outputs(request, {1});
  RenderedFrame rendered;
  rendered.rgba = kDrawing;
  outputs.writePicture(1, samplesOf(2, 2), rendered);

  auto input = OIIO::ImageInput::open(request.picture);
  ASSERT_TRUE(input);
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<float> values(static_cast<std::size_t>(spec.nchannels) * 4);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, values.data());
  const auto value = [&](const std::string& channel, int pixel) {
    // channelindex gives -1 for an unknown name. The expectation records that without returning,
    // so the next line has to keep the negative index away from the array.
    const int c = spec.channelindex(channel);
    EXPECT_GE(c, 0) << channel;
    // Channels are interleaved: channel c of pixel 2 lies at 2 * 10 + c.
    return c < 0 ? -1.0f : values[static_cast<std::size_t>(pixel * spec.nchannels + c)];
  };
  // R, G, B and A, one for lines.Y, one for Depth.Z, three for Normal and one for IndexOB.X.
  EXPECT_EQ(spec.nchannels, 10);
  EXPECT_FLOAT_EQ(value("A", 2), 204 / 255.0f);
  EXPECT_FLOAT_EQ(value("R", 2), 0.0f);
  EXPECT_FLOAT_EQ(value("lines.Y", 0), 0.0f);
  EXPECT_FLOAT_EQ(value("lines.Y", 1), 1.0f);
  // The same coverage as in A: the drawing's grey 51 gives 255 - 51 = 204.
  EXPECT_FLOAT_EQ(value("lines.Y", 2), 204 / 255.0f);
  EXPECT_FLOAT_EQ(value("Depth.Z", 2), 12.5f);
  // A pixel that hit nothing gets a very large depth, not 0, which would read as nearest.
  EXPECT_FLOAT_EQ(value("Depth.Z", 0), 1.0e10f);
  EXPECT_FLOAT_EQ(value("Normal.X", 2), 0.0f);
  EXPECT_FLOAT_EQ(value("Normal.Y", 2), 0.6f);
  EXPECT_FLOAT_EQ(value("Normal.Z", 2), 0.8f);
  EXPECT_FLOAT_EQ(value("IndexOB.X", 2), 7.0f);
  EXPECT_FLOAT_EQ(value("IndexOB.X", 3), 0.0f);
}

TEST(FrameOutputs, AFrameTheEffectFailedIsWrittenAsRendered) {
  const TemporaryFolder temporary;
  OutputRequest request;
  request.picture = (temporary.path() / "failed.png").string();
  request.mode = OutputMode::lines;
  RenderedFrame rendered;
  // With this set, the lines mode must not be applied: it would turn the colours black and put
  // coverage into alpha.
  rendered.effectFailed = true;
  rendered.rgba = kInput;
  FrameOutputs(request, {1}).writePicture(1, samplesOf(2, 2), rendered);
  OIIO::ImageSpec config;
  // Without this the reader multiplies colour by alpha, and the half-transparent pixel would not
  // compare equal to kInput.
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(request.picture, &config);
  Bytes pixels(16);
  input->read_image(0, 0, 0, 4, OIIO::TypeDesc::UINT8, pixels.data());
  EXPECT_EQ(pixels, kInput);
}

// The flag says whether several frames are written. Only then does a name without # get a
// four-digit number, before the extension or as a subfolder. A run of # is always filled in, to
// its own width: ## makes 07.
TEST(OutputNames, SeveralFramesNeverShareAFile) {
  EXPECT_EQ(OutputNames("out/inkridge.png", false).forFrame(7), "out/inkridge.png");
  EXPECT_EQ(OutputNames("out/inkridge.png", true).forFrame(7), "out/inkridge_0007.png");
  EXPECT_EQ(OutputNames("lines_##.tif", true).forFrame(7), "lines_07.tif");
  EXPECT_EQ(OutputNames("lines_##.tif", false).forFrame(7), "lines_07.tif");
  EXPECT_EQ(OutputNames("dump", false, OutputNames::Kind::folder).forFrame(7), "dump");
  EXPECT_EQ(OutputNames("dump", true, OutputNames::Kind::folder).forFrame(7), "dump/0007");
}

// One frame written to a numbered picture numbers the SVG and the dump folder as well.
TEST(FrameOutputs, TheOutputsOfAFrameShareItsNumber) {
  OutputRequest request;
  request.picture = "lines_####.png";
  request.svg = "curves.svg";
  request.dump = "dump";
  const FrameOutputs outputs(request, {5});
  EXPECT_EQ(outputs.svgNames()->forFrame(5), "curves_0005.svg");
  EXPECT_EQ(outputs.dumpNames()->forFrame(5), "dump/0005");
}

// Moves the whole process into a temporary folder holding a small sequence, a scene file and links
// to a file and a folder, because the requests and the expected messages use relative names.
class OutputClash : public testing::Test {
 protected:
  OutputClash() {
    fs::current_path(temporary_.path());
    for (const char* name : {"s_0001.exr", "s_0002.exr", "s_0003.exr", "scene.exr"}) {
      std::ofstream(name) << "passes";
    }
    fs::create_directory("real");
    fs::create_directory_symlink("real", "linked");
    fs::create_symlink("scene.exr", "scene_link.exr");
  }
  // The body runs before the members are destroyed, so the process has left the folder by the time
  // temporary_ goes.
  ~OutputClash() override { fs::current_path(previous_); }

  // Gives the message of a clash, or nothing when the request may go ahead.
  static std::optional<std::string> clash(OutputRequest request,
                                          const std::vector<std::string>& inputs,
                                          const std::vector<std::int32_t>& frames = {1}) {
    return FrameOutputs(request, frames).clash(inputs);
  }

 private:
  // Initialised before the constructor body changes the directory, so it holds the one to return
  // to.
  fs::path previous_ = fs::current_path();
  TemporaryFolder temporary_;
};

OutputRequest picture(const std::string& name, const std::string& svg = "",
                      const std::string& dump = "") {
  OutputRequest request;
  request.picture = name;
  request.svg = svg;
  request.dump = dump;
  return request;
}

// Files are compared, not spellings: "./scene.exr" and a link to scene.exr both count as the
// input. The message still names the output as it was requested.
TEST_F(OutputClash, AnOutputThatIsAnInputFileIsRefused) {
  const std::vector<std::string> sequence = {"s_0001.exr", "s_0002.exr", "s_0003.exr"};
  const struct {
    OutputRequest request;
    std::vector<std::string> inputs;
    std::vector<std::int32_t> frames;
    const char* message;
  } cases[] = {
      {picture("scene.exr"), {"scene.exr"}, {1}, "-o scene.exr: is the input file scene.exr"},
      {picture("./scene.exr"), {"scene.exr"}, {1}, "-o ./scene.exr: is the input file"},
      {picture("scene_link.exr"), {"scene.exr"}, {1}, "-o scene_link.exr: is the input file"},
      {picture("s_####.exr"), sequence, {1, 2}, "-o s_0001.exr: is the input file s_0001.exr"},
      // A frame of the sequence that is not rendered is still one of its files.
      {picture("s_0003.exr"), sequence, {1}, "-o s_0003.exr: is the input file s_0003.exr"},
      {picture("out.png", "s_0002.exr"), sequence, {1}, "--svg s_0002.exr: is the input file"},
  };
  for (const auto& c : cases) {
    const auto message = clash(c.request, c.inputs, c.frames);
    ASSERT_TRUE(message) << c.message;
    // Only the start is compared, as some of the expected texts stop before the input's name.
    EXPECT_TRUE(message->starts_with(c.message)) << *message;
  }
  EXPECT_FALSE(clash(picture("lines_####.png"), sequence, {1, 2, 3}));
}

TEST_F(OutputClash, TwoOutputsOfOneFileAreRefused) {
  // The dump writes a lines.png into its folder, so a picture of that name there collides with it.
  // The last case meets through the folder link, although neither lines.png exists yet.
  const struct {
    OutputRequest request;
    const char* message;
  } cases[] = {
      {picture("a.png", "a.png"), "--svg a.png: the same file as -o a.png"},
      {picture("a.png", "./a.png"), "--svg ./a.png: the same file as -o a.png"},
      {picture("D/lines.png", "", "D"), "--dump D/lines.png: the same file as -o D/lines.png"},
      {picture("linked/lines.png", "", "real"),
       "--dump real/lines.png: the same file as -o linked/lines.png"},
  };
  for (const auto& c : cases) {
    // With no inputs, only a clash between two outputs can be reported.
    const auto message = clash(c.request, {});
    ASSERT_TRUE(message) << c.message;
    EXPECT_EQ(*message, c.message);
  }
  // Sharing the stem D is no clash: two files with different extensions and a folder are three
  // separate paths.
  EXPECT_FALSE(clash(picture("D.png", "D.svg", "D"), {}));
}

}  // namespace
}  // namespace inkhost
