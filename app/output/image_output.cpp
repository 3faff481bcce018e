#include "output/image_output.h"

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

// Writes `channels` bytes per pixel; EXR holds them as floats of byte / 255.
void writeBytes(const std::string& path, ImageFormat format, std::int32_t width,
                std::int32_t height, int channels, const std::uint8_t* data, std::size_t stride) {
  replaceFile(path, [&](const std::string& temporary) {
    auto output = OIIO::ImageOutput::create(formatName(format));
    if (!output) throw std::runtime_error("no image writer: " + OIIO::geterror());
    OIIO::ImageSpec spec(
        width, height, channels,
        format == ImageFormat::Exr ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
    // The bytes are unassociated: a transparent pixel keeps its colour instead of having it
    // divided or multiplied by its alpha on the way out.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    if (channels == 3) spec.alpha_channel = -1;
    if (format == ImageFormat::Exr) spec.attribute("compression", "zip");
    if (!output->open(temporary, spec)) throw std::runtime_error(output->geterror());
    const bool written = output->write_image(OIIO::TypeDesc::UINT8, data, channels,
                                             static_cast<OIIO::stride_t>(stride));
    const bool closed = output->close();
    if (!written || !closed) throw std::runtime_error(output->geterror());
  });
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
                const std::vector<std::uint8_t>& rgba) {
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    throw std::runtime_error(path + ": the picture has not width x height pixels");
  }
  writeBytes(path, requireFormat(path), width, height, 4, rgba.data(),
             static_cast<std::size_t>(width) * 4);
}

void writeRgbImage(const std::string& path, std::int32_t width, std::int32_t height,
                   const std::uint8_t* rgb, std::size_t stride) {
  writeBytes(path, requireFormat(path), width, height, 3, rgb, stride);
}

}  // namespace inkhost
