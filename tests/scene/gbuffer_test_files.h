// Small G-buffer files written by the tests themselves.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

namespace inkhost::test {

// One part of an image file: channel names and their values, pixel-interleaved.
struct ImagePart {
  std::string name;
  std::vector<std::string> channels;
  std::vector<float> values;
  int width = 0;
  int height = 0;
  int dataX = 0, dataY = 0;                 // where the data window starts in the display window
  int displayWidth = 0, displayHeight = 0;  // 0: the data window's size
};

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
    spec.alpha_channel = -1;
    spec.z_channel = -1;
    if (!part.name.empty()) spec.attribute("oiio:subimagename", part.name);
    specs.push_back(spec);
  }
  auto output = OIIO::ImageOutput::create(path);
  if (!output) throw std::runtime_error("cannot write " + path);
  output->open(path, static_cast<int>(specs.size()), specs.data());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (p > 0) output->open(path, specs[p], OIIO::ImageOutput::AppendSubimage);
    output->write_image(OIIO::TypeDesc::FLOAT, parts[p].values.data());
  }
  output->close();
}

}  // namespace inkhost::test
