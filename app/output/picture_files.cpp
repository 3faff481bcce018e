#include "output/picture_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "output/file_replacement.h"
#include "pictures/picture_codec_library.h"
#include "pictures/png_encoding.h"

namespace inkhost {
namespace {

// The formats the program writes: their extensions and the image library's writers (PNG is
// encoded in the program).
struct WrittenFormat {
  ImageFormat format;
  std::string_view extension;
  const char* writer;
};
constexpr WrittenFormat kWrittenFormats[] = {{ImageFormat::Png, ".png", nullptr},
                                             {ImageFormat::Exr, ".exr", "openexr"},
                                             {ImageFormat::Tiff, ".tif", "tiff"},
                                             {ImageFormat::Tiff, ".tiff", "tiff"}};

const char* writerFor(ImageFormat format) {
  for (const WrittenFormat& written : kWrittenFormats) {
    if (written.format == format) return written.writer;
  }
  throw std::logic_error("no writer for the format");
}

ImageFormat requireFormat(const std::string& path) {
  const auto format = imageFormatFor(path);
  if (!format) throw std::runtime_error(path + ": the name must end in .png, .exr, .tif or .tiff");
  return *format;
}

// How the file holds `channels` channels of the format's pixel type.
PictureToEncode layoutFor(const std::string& path, ImageFormat format, std::int32_t width,
                          std::int32_t height, int channels) {
  PictureToEncode picture;
  picture.writer = writerFor(format);
  picture.name = path;
  picture.width = width;
  picture.height = height;
  picture.channels = channels;
  picture.floatsInFile = format == ImageFormat::Exr;
  // The bytes are unassociated: a transparent pixel keeps its colour instead of having it
  // divided or multiplied by its alpha on the way out.
  picture.attributes.emplace_back("oiio:UnassociatedAlpha", 1);
  if (channels == 3) picture.alphaChannel = -1;
  if (format == ImageFormat::Exr) picture.attributes.emplace_back("compression", "zip");
  return picture;
}

// `encode` answers the file's bytes.
template <class Encode>
void encodeAndReplace(const std::string& path, Encode encode) {
  std::vector<unsigned char> bytes;
  try {
    bytes = encode();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
  replaceFileWithBytes(path, bytes.data(), bytes.size());
}

void encodeAndReplace(const std::string& path, const PictureToEncode& picture) {
  encodeAndReplace(path, [&picture] { return pictureCodec().encode(picture); });
}

// Writes `channels` bytes per pixel; EXR holds them as floats of byte / 255.
void writeBytes(const std::string& path, ImageFormat format, std::int32_t width,
                std::int32_t height, int channels, const std::uint8_t* data, std::size_t stride) {
  if (writerFor(format) == nullptr) {  // PNG, encoded in the program
    encodeAndReplace(path, [&] { return encodePng(width, height, channels, data, stride); });
    return;
  }
  PictureToEncode picture = layoutFor(path, format, width, height, channels);
  picture.pixels = data;
  picture.pixelStride = channels;
  picture.rowStride = static_cast<std::ptrdiff_t>(stride);
  encodeAndReplace(path, picture);
}

// RGBA as byte / 255, as writeBytes stores it, followed by the extra channels.
void writeExrWithChannels(const std::string& path, std::int32_t width, std::int32_t height,
                          const std::vector<std::uint8_t>& rgba,
                          const std::vector<ExtraChannel>& extraChannels) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  const int channels = 4 + static_cast<int>(extraChannels.size());
  PictureToEncode picture = layoutFor(path, ImageFormat::Exr, width, height, channels);
  picture.channelNames = {"R", "G", "B", "A"};
  for (const ExtraChannel& extra : extraChannels) {
    if (extra.values.size() != pixels) {
      throw std::runtime_error(path + ": the channel " + extra.name + " has not every pixel");
    }
    picture.channelNames.push_back(extra.name);
  }
  std::vector<float> values(pixels * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < pixels; ++i) {
    float* pixel = values.data() + i * static_cast<std::size_t>(channels);
    for (int c = 0; c < 4; ++c) pixel[c] = rgba[i * 4 + static_cast<std::size_t>(c)] / 255.0f;
    for (std::size_t e = 0; e < extraChannels.size(); ++e)
      pixel[4 + e] = extraChannels[e].values[i];
  }
  picture.pixels = values.data();
  picture.floatsGiven = true;
  picture.pixelStride = static_cast<std::ptrdiff_t>(sizeof(float)) * channels;
  picture.rowStride = picture.pixelStride * width;
  encodeAndReplace(path, picture);
}

}  // namespace

std::optional<ImageFormat> imageFormatFor(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const WrittenFormat& written : kWrittenFormats) {
    if (extension == written.extension) return written.format;
  }
  return std::nullopt;
}

bool encodedThroughCodecModule(const std::string& path) {
  const std::optional<ImageFormat> format = imageFormatFor(path);
  return format && writerFor(*format) != nullptr;
}

void writeImage(const std::string& path, std::int32_t width, std::int32_t height,
                const std::vector<std::uint8_t>& rgba,
                const std::vector<ExtraChannel>& extraChannels) {
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    throw std::runtime_error(path + ": the picture has not width x height pixels");
  }
  const ImageFormat format = requireFormat(path);
  if (extraChannels.empty()) {
    writeBytes(path, format, width, height, 4, rgba.data(), static_cast<std::size_t>(width) * 4);
    return;
  }
  if (format != ImageFormat::Exr) {
    throw std::runtime_error(path + ": only EXR files hold more channels than RGBA");
  }
  writeExrWithChannels(path, width, height, rgba, extraChannels);
}

void writeRgbImage(const std::string& path, std::int32_t width, std::int32_t height,
                   const std::uint8_t* rgb, std::size_t stride) {
  writeBytes(path, requireFormat(path), width, height, 3, rgb, stride);
}

}  // namespace inkhost
