// Small G-buffer files that the tests write themselves, each part described by its channels
// and their values, for the readers' tests and for the commands run on files of their own.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace inktest {

// One part of an image file: channel names and their values, pixel-interleaved.
struct ImagePart {
  std::string name;
  std::vector<std::string> channels;
  std::vector<float> values;
  int width = 0;
  int height = 0;
  int dataX = 0, dataY = 0;                 // where the data window starts in the display window
  int displayWidth = 0, displayHeight = 0;  // 0: the data window's size
  // Per channel, FLOAT or a 32-bit integer type holding the value as a whole number; empty:
  // every channel FLOAT.
  std::vector<OIIO::TypeDesc> formats;
  int tileSize = 0;         // 0: scanlines
  std::string compression;  // empty: the writer's default
  // String attributes of the header: name, value.
  std::vector<std::pair<std::string, std::string>> attributes;
};

// A G-buffer's channels without a layer prefix: colour, depth, object id and normal.
inline const std::vector<std::string> kPlainChannels{"R", "G", "B", "Z", "id", "N.X", "N.Y", "N.Z"};

// A part of width x height pixels in which every channel holds 1: with the plain channels,
// white pixels that each show object 1 at distance 1.
inline ImagePart uniformPart(int width, int height,
                             std::vector<std::string> channels = kPlainChannels) {
  ImagePart part;
  part.width = width;
  part.height = height;
  part.values.assign(static_cast<std::size_t>(width) * height * channels.size(), 1.0f);
  part.channels = std::move(channels);
  return part;
}

// The part's values in the file's own channel formats, every one of them 32 bits wide.
inline std::vector<std::uint32_t> nativeValues(const ImagePart& part) {
  std::vector<std::uint32_t> raw(part.values.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const OIIO::TypeDesc format = part.formats[i % part.channels.size()];
    if (format == OIIO::TypeDesc::UINT32) {
      raw[i] = static_cast<std::uint32_t>(part.values[i]);
    } else if (format == OIIO::TypeDesc::INT32) {
      raw[i] = static_cast<std::uint32_t>(static_cast<std::int32_t>(part.values[i]));
    } else {
      std::memcpy(&raw[i], &part.values[i], sizeof raw[i]);
    }
  }
  return raw;
}

// Writes the parts as one file, the first part first; throws when the file cannot be made.
inline void writeImage(const std::string& path, const std::vector<ImagePart>& parts) {
  std::vector<OIIO::ImageSpec> specs;
  for (const ImagePart& part : parts) {
    OIIO::ImageSpec spec(part.width, part.height, static_cast<int>(part.channels.size()),
                         OIIO::TypeDesc::FLOAT);
    spec.channelnames = part.channels;
    spec.x = part.dataX;
    spec.y = part.dataY;
    spec.full_x = 0;
    spec.full_y = 0;
    spec.full_width = part.displayWidth > 0 ? part.displayWidth : part.width;
    spec.full_height = part.displayHeight > 0 ? part.displayHeight : part.height;
    if (!part.formats.empty()) spec.channelformats = part.formats;
    spec.tile_width = spec.tile_height = part.tileSize;
    spec.alpha_channel = -1;
    spec.z_channel = -1;
    if (!part.name.empty()) spec.attribute("oiio:subimagename", part.name);
    if (!part.compression.empty()) spec.attribute("compression", part.compression);
    for (const auto& [name, value] : part.attributes) spec.attribute(name, value);
    specs.push_back(spec);
  }
  auto output = OIIO::ImageOutput::create(path);
  if (!output) throw std::runtime_error("cannot write " + path);
  output->open(path, static_cast<int>(specs.size()), specs.data());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (p > 0) output->open(path, specs[p], OIIO::ImageOutput::AppendSubimage);
    if (parts[p].formats.empty()) {
      output->write_image(OIIO::TypeDesc::FLOAT, parts[p].values.data());
    } else {
      output->write_image(OIIO::TypeDesc::UNKNOWN, nativeValues(parts[p]).data());
    }
  }
  output->close();
}

}  // namespace inktest
