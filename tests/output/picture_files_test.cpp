#include "output/picture_files.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "support/file_bytes.h"
#include "support/temporary_folder.h"

namespace inkhost {
namespace {

using inktest::TemporaryFolder;

// Every byte value in every channel, transparent pixels with colour among them.
std::vector<std::uint8_t> testPicture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 4);
  rgba[3] = 0;
  rgba[0] = 255;
  return rgba;
}

// The extension chooses the format, whatever its case; a name without one, or one for a
// format the program does not write, has none.
TEST(ImageOutput, TheExtensionChoosesTheFormat) {
  const struct {
    const char* name;
    std::optional<ImageFormat> format;
  } cases[] = {
      {"a.png", ImageFormat::Png},       {"shot_0001.PNG", ImageFormat::Png},
      {"a.exr", ImageFormat::Exr},       {"a.tif", ImageFormat::Tiff},
      {"a.TIFF", ImageFormat::Tiff},     {"a.jpg", std::nullopt},
      {"a.nosuchformat", std::nullopt},  {"png", std::nullopt},
      {"out.png/picture", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(imageFormatFor(c.name), c.format) << c.name;
}

std::vector<std::uint8_t> readBack(const std::string& path) {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path, &config);
  if (!input) throw std::runtime_error(OIIO::geterror());
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<float> values(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
  input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, values.data());
  std::vector<std::uint8_t> bytes;
  for (float v : values) bytes.push_back(static_cast<std::uint8_t>(std::lround(v * 255)));
  return bytes;
}

TEST(ImageOutput, EveryFormatKeepsTheBytesAsTheyAre) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  const auto picture = testPicture(16, 9);
  for (const char* name : {"out.png", "out.PNG", "out.exr", "out.tif", "out.tiff"}) {
    const std::string path = (folder / name).string();
    writeImage(path, 16, 9, picture);
    EXPECT_EQ(readBack(path), picture) << name;
  }
  auto input = OIIO::ImageInput::open((folder / "out.png").string());
  EXPECT_EQ(input->spec().format, OIIO::TypeDesc::UINT8);
  EXPECT_EQ(input->spec().nchannels, 4);
  // Nothing but the pictures is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            5);
}

// PNG files are encoded by libpng in the program; they are the files the image library's PNG
// writer makes with the same settings, byte for byte: pictures of one pixel, of rows padded
// in memory, and large enough for many data chunks.
TEST(ImageOutput, PngFilesAreThoseOfTheImageLibrarysWriter) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  struct Case {
    int width, height, channels;
    std::size_t stride;
  };
  for (const Case c : {Case{1, 1, 4, 4}, Case{16, 9, 4, 64}, Case{5, 3, 3, 16},
                       Case{640, 480, 4, 2560}, Case{333, 250, 3, 1000}}) {
    std::vector<std::uint8_t> pixels = testPicture(static_cast<int>(c.stride), c.height);
    // Broad plain areas besides the pattern, as a drawing has.
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 3),
              pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2), 255);
    const auto ours = folder / "ours.png", theirs = folder / "theirs.png";
    if (c.channels == 4) {
      writeImage(
          ours.string(), c.width, c.height,
          std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + c.width * c.height * 4));
    } else {
      writeRgbImage(ours.string(), c.width, c.height, pixels.data(), c.stride);
    }
    OIIO::ImageSpec spec(c.width, c.height, c.channels, OIIO::TypeDesc::UINT8);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    if (c.channels == 3) spec.alpha_channel = -1;
    spec.attribute("png:compressionLevel", 1);
    spec.attribute("png:filter", 8);  // PNG_FILTER_NONE
    auto writer = OIIO::ImageOutput::create("png");
    ASSERT_TRUE(writer && writer->open(theirs.string(), spec));
    const auto rowStride = c.channels == 4 ? static_cast<OIIO::stride_t>(c.width) * 4
                                           : static_cast<OIIO::stride_t>(c.stride);
    ASSERT_TRUE(writer->write_image(OIIO::TypeDesc::UINT8, pixels.data(), c.channels, rowStride));
    ASSERT_TRUE(writer->close());
    EXPECT_TRUE(inktest::readBytes(ours) == inktest::readBytes(theirs))
        << c.width << "x" << c.height;
  }
}

TEST(ImageOutput, ThreeChannelImagesSkipTheRowPadding) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  const std::uint8_t rows[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const std::string path = (folder / "edges.png").string();
  writeRgbImage(path, 2, 2, rows, 8);
  EXPECT_EQ(readBack(path), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(ImageOutput, AFailedWriteLeavesWhatIsThere) {
  const TemporaryFolder temporary;
  const auto& folder = temporary.path();
  // A folder where the picture should go cannot be replaced by it.
  const auto blocked = folder / "blocked.png";
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_THROW(writeImage(blocked.string(), 2, 2, testPicture(2, 2)), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));

  EXPECT_THROW(writeImage((folder / "no_folder" / "x.png").string(), 2, 2, testPicture(2, 2)),
               std::runtime_error);
  EXPECT_THROW(writeImage((folder / "picture.jpg").string(), 2, 2, testPicture(2, 2)),
               std::runtime_error);
  // The PNG encoder refuses a picture without pixels, naming the file.
  try {
    writeImage((folder / "empty.png").string(), 0, 0, {});
    ADD_FAILURE() << "an empty picture was written";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("empty.png: "), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
}

}  // namespace
}  // namespace inkhost
