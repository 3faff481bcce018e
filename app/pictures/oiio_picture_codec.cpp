// The picture codec module: OpenImageIO's writers, encoding into memory.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <stdexcept>

#include "pictures/picture_codec.h"

namespace inkhost {
namespace {

OIIO::ImageSpec specFor(const PictureToEncode& picture) {
  OIIO::ImageSpec spec(picture.width, picture.height, picture.channels,
                       picture.floatsInFile ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  if (!picture.channelNames.empty()) spec.channelnames = picture.channelNames;
  if (picture.alphaChannel != -2) spec.alpha_channel = picture.alphaChannel;
  for (const auto& [name, value] : picture.attributes) {
    if (const int* number = std::get_if<int>(&value)) {
      spec.attribute(name, *number);
    } else {
      spec.attribute(name, std::get<std::string>(value));
    }
  }
  return spec;
}

class OiioPictureCodec : public PictureCodec {
 public:
  std::vector<unsigned char> encode(const PictureToEncode& picture) const override {
    std::vector<unsigned char> bytes;
    OIIO::Filesystem::IOVecOutput memory(bytes);
    auto output = OIIO::ImageOutput::create(picture.writer);
    if (!output) throw std::runtime_error("no image writer: " + OIIO::geterror());
    if (!output->set_ioproxy(&memory) || !output->open(picture.name, specFor(picture))) {
      throw std::runtime_error(output->geterror());
    }
    const bool written =
        output->write_image(picture.floatsGiven ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8,
                            picture.pixels, picture.pixelStride, picture.rowStride);
    const bool closed = output->close();
    if (!written || !closed) throw std::runtime_error(output->geterror());
    return bytes;
  }
};

}  // namespace
}  // namespace inkhost

extern "C" __attribute__((visibility("default"))) const inkhost::PictureCodec*
inkridge_picture_codec() {
  static const inkhost::OiioPictureCodec codec;
  return &codec;
}
