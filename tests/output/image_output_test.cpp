#include "output/image_output.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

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
}

}  // namespace
}  // namespace inkhost
