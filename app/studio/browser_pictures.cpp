#include "studio/browser_pictures.h"

#include <stdexcept>

#include "pictures/picture_codec_library.h"

namespace inkhost {

std::string encodePicture(std::int32_t width, std::int32_t height, int channels,
                          const std::uint8_t* pixels, PictureEncoding encoding) {
  const bool jpeg = encoding == PictureEncoding::previewJpeg;
  PictureToEncode picture;
  picture.writer = jpeg ? "jpeg" : "png";
  picture.name = jpeg ? "preview.jpg" : "preview.png";
  picture.width = width;
  picture.height = height;
  // JPEG has no alpha: the preview shows the colours the effect drew.
  picture.channels = jpeg ? 3 : channels;
  if (picture.channels == 4) picture.alphaChannel = 3;
  if (jpeg) picture.attributes.emplace_back("Compression", "jpeg:90");
  if (encoding == PictureEncoding::fastPng)
    picture.attributes.emplace_back("png:compressionLevel", 1);
  picture.pixels = pixels;
  picture.pixelStride = channels;
  picture.rowStride = static_cast<std::ptrdiff_t>(channels) * width;
  try {
    const std::vector<unsigned char> bytes = pictureCodec().encode(picture);
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("cannot encode the picture: ") + error.what());
  }
}

const char* mediaType(PictureEncoding encoding) {
  return encoding == PictureEncoding::previewJpeg ? "image/jpeg" : "image/png";
}

}  // namespace inkhost
