#include "studio/picture_encoding.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace inkhost {
namespace {

OIIO::ImageSpec specFor(std::int32_t width, std::int32_t height, int channels,
                        PictureEncoding encoding) {
  OIIO::ImageSpec spec(width, height, channels, OIIO::TypeDesc::UINT8);
  if (channels == 4) spec.alpha_channel = 3;
  switch (encoding) {
    case PictureEncoding::previewJpeg:
      spec.attribute("Compression", "jpeg:90");
      break;
    case PictureEncoding::fastPng:
      spec.attribute("png:compressionLevel", 1);
      break;
    case PictureEncoding::png:
      break;
  }
  return spec;
}

}  // namespace

std::string encodePicture(std::int32_t width, std::int32_t height, int channels,
                          const std::uint8_t* pixels, PictureEncoding encoding) {
  const char* name = encoding == PictureEncoding::previewJpeg ? "preview.jpg" : "preview.png";
  // JPEG has no alpha: the preview shows the colours the effect drew.
  const int written = encoding == PictureEncoding::previewJpeg ? 3 : channels;
  std::vector<unsigned char> bytes;
  OIIO::Filesystem::IOVecOutput memory(bytes);
  std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(name, &memory);
  OIIO::ImageSpec spec = specFor(width, height, written, encoding);
  if (!output || !output->open(name, spec)) {
    throw std::runtime_error("cannot encode the picture: " + OIIO::geterror());
  }
  const OIIO::stride_t pixelStride = channels;
  bool ok = output->write_image(OIIO::TypeDesc::UINT8, pixels, pixelStride);
  ok = output->close() && ok;
  if (!ok) throw std::runtime_error("cannot encode the picture: " + output->geterror());
  return std::string(bytes.begin(), bytes.end());
}

const char* mediaType(PictureEncoding encoding) {
  return encoding == PictureEncoding::previewJpeg ? "image/jpeg" : "image/png";
}

}  // namespace inkhost
