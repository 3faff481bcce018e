#include "output/image_output.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "output/file_replacement.h"

namespace inkhost {
namespace {

// The formats the program writes, by the names of OpenImageIO's writers.
struct WrittenFormat {
  ImageFormat format;
  std::string_view writer;
};
constexpr WrittenFormat kWrittenFormats[] = {
    {ImageFormat::Png, "png"}, {ImageFormat::Exr, "openexr"}, {ImageFormat::Tiff, "tiff"}};

const char* formatName(ImageFormat format) {
  for (const WrittenFormat& written : kWrittenFormats) {
    if (written.format == format) return written.writer.data();
  }
  return "png";
}

ImageFormat requireFormat(const std::string& path) {
  const auto format = imageFormatFor(path);
  if (!format) throw std::runtime_error(path + ": the name must end in .png, .exr, .tif or .tiff");
  return *format;
}

// zlib level 1 and no row filter: a 1920x1080 drawing encodes in about a sixth of the time
// the writer's defaults (level 6, filters chosen per row) take, at twice the file size.
void addPngCompression(OIIO::ImageSpec& spec) {
  spec.attribute("png:compressionLevel", 1);
  spec.attribute("png:filter", 8);  // PNG_FILTER_NONE
}

OIIO::ImageSpec specFor(ImageFormat format, std::int32_t width, std::int32_t height, int channels) {
  OIIO::ImageSpec spec(width, height, channels,
                       format == ImageFormat::Exr ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  // The bytes are unassociated: a transparent pixel keeps its colour instead of having it
  // divided or multiplied by its alpha on the way out.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  if (channels == 3) spec.alpha_channel = -1;
  if (format == ImageFormat::Exr) spec.attribute("compression", "zip");
  if (format == ImageFormat::Png) addPngCompression(spec);
  return spec;
}

// The file's bytes, as the writer produces them for `path`; `write` hands it the pixels.
template <class Write>
std::vector<unsigned char> encode(const std::string& path, ImageFormat format,
                                  const OIIO::ImageSpec& spec, Write&& write) {
  std::vector<unsigned char> bytes;
  OIIO::Filesystem::IOVecOutput memory(bytes);
  auto output = OIIO::ImageOutput::create(formatName(format));
  if (!output) throw std::runtime_error(path + ": no image writer: " + OIIO::geterror());
  if (!output->set_ioproxy(&memory) || !output->open(path, spec)) {
    throw std::runtime_error(path + ": " + output->geterror());
  }
  const bool written = write(*output);
  const bool closed = output->close();
  if (!written || !closed) throw std::runtime_error(path + ": " + output->geterror());
  return bytes;
}

// Writes `channels` bytes per pixel; EXR holds them as floats of byte / 255.
void writeBytes(const std::string& path, ImageFormat format, std::int32_t width,
                std::int32_t height, int channels, const std::uint8_t* data, std::size_t stride) {
  const auto bytes = encode(path, format, specFor(format, width, height, channels),
                            [&](OIIO::ImageOutput& output) {
                              return output.write_image(OIIO::TypeDesc::UINT8, data, channels,
                                                        static_cast<OIIO::stride_t>(stride));
                            });
  replaceFileWithBytes(path, bytes.data(), bytes.size());
}

// RGBA as byte / 255, as writeBytes stores it, followed by the extra channels.
void writeExrWithChannels(const std::string& path, std::int32_t width, std::int32_t height,
                          const std::vector<std::uint8_t>& rgba,
                          const std::vector<ExtraChannel>& extraChannels) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  const int channels = 4 + static_cast<int>(extraChannels.size());
  OIIO::ImageSpec spec = specFor(ImageFormat::Exr, width, height, channels);
  spec.channelnames.resize(4);
  for (const ExtraChannel& extra : extraChannels) {
    if (extra.values.size() != pixels) {
      throw std::runtime_error(path + ": the channel " + extra.name + " has not every pixel");
    }
    spec.channelnames.push_back(extra.name);
  }
  std::vector<float> values(pixels * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < pixels; ++i) {
    float* pixel = values.data() + i * static_cast<std::size_t>(channels);
    for (int c = 0; c < 4; ++c) pixel[c] = rgba[i * 4 + static_cast<std::size_t>(c)] / 255.0f;
    for (std::size_t e = 0; e < extraChannels.size(); ++e)
      pixel[4 + e] = extraChannels[e].values[i];
  }
  const auto bytes = encode(path, ImageFormat::Exr, spec, [&](OIIO::ImageOutput& output) {
    return output.write_image(OIIO::TypeDesc::FLOAT, values.data());
  });
  replaceFileWithBytes(path, bytes.data(), bytes.size());
}

}  // namespace

std::optional<ImageFormat> imageFormatFor(const std::string& path) {
  // A name without an extension would be taken for the name of a format.
  if (std::filesystem::path(path).extension().empty()) return std::nullopt;
  // OpenImageIO knows which of its writers a file name's extension picks.
  const auto writer = OIIO::ImageOutput::create(path);
  if (!writer) {
    OIIO::geterror();  // no writer for it: the message is ours to give
    return std::nullopt;
  }
  for (const WrittenFormat& written : kWrittenFormats) {
    if (writer->format_name() == written.writer) return written.format;
  }
  return std::nullopt;
}

void writeImage(const std::string& path, std::int32_t width, std::int32_t height,
                const std::vector<std::uint8_t>& rgba,
                const std::vector<ExtraChannel>& extraChannels) {
  // The encoders read the buffer by width and height alone, so its size has to agree first: a 4 x
  // 2 picture needs exactly 32 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    throw std::runtime_error(path + ": the picture has not width x height pixels");
  }
  const ImageFormat format = requireFormat(path);
  if (extraChannels.empty()) {
    writeBytes(path, format, width, height, 4, rgba.data(), static_cast<std::size_t>(width) * 4);
    return;
  }
  // Checked before any encoding, so layers requested for a PNG or TIFF name fail with a clear
  // message instead of being dropped.
  if (format != ImageFormat::Exr) {
    throw std::runtime_error(path + ": only EXR files hold more channels than RGBA");
  }
  writeExrWithChannels(path, width, height, rgba, extraChannels);
}

// The caller must supply `height` rows that start `stride` bytes apart and hold width x 3 bytes
// each; a bare pointer brings no length to compare, as writeImage does with its vector.
void writeRgbImage(const std::string& path, std::int32_t width, std::int32_t height,
                   const std::uint8_t* rgb, std::size_t stride) {
  writeBytes(path, requireFormat(path), width, height, 3, rgb, stride);
}

}  // namespace inkhost
