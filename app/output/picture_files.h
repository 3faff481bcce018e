// Writing the rendered pictures: PNG (8-bit RGBA), OpenEXR or TIFF, chosen by the file's
// extension. The four bytes of every pixel are written as given, with alpha kept separate
// from the colour (never premultiplied). Each picture is encoded in memory first and then
// written with replaceFileWithBytes, so that no writer's ignored error can pass unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkhost {

enum class ImageFormat { Png, Exr, Tiff };

// The format for a file name by its extension (case-insensitive), if it is one we write.
std::optional<ImageFormat> imageFormatFor(const std::string& path);

// Whether pictures of this name are encoded through the picture codec module (EXR, TIFF);
// PNG pictures are encoded in the program.
bool encodedThroughCodecModule(const std::string& path);

// A channel of floats beside a picture's RGBA in an EXR file, named as a multilayer file
// names its passes ("Depth.Z", "lines.Y").
struct ExtraChannel {
  std::string name;
  std::vector<float> values;  // one per pixel, row-major
};

// Writes through a temporary file, so that a failure leaves an existing file as it was.
// Throws std::runtime_error naming the file. Extra channels need an EXR file.
void writeImage(const std::string& path, std::int32_t width, std::int32_t height,
                const std::vector<std::uint8_t>& rgba,
                const std::vector<ExtraChannel>& extraChannels = {});

// The same picture with three channels of three bytes each (the edge maps of --dump),
// `stride` bytes from one row to the next.
void writeRgbImage(const std::string& path, std::int32_t width, std::int32_t height,
                   const std::uint8_t* rgb, std::size_t stride);

}  // namespace inkhost
