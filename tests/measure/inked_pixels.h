// What the line measures count as drawn, and how near: shared by the measuring tools.
#pragma once

#include <OpenImageIO/imageio.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace inkmeasure {

// The mean of red, green and blue of a pixel a third inked: a line one pixel wide that runs
// between two rows or columns puts about half its ink into each of them, and the faint rims
// of anti-aliased lines stay below a third.
inline constexpr int kInkedBelow = 170;

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row
};

inline RgbPicture readRgbPicture(const std::string& path) {
  auto input = OIIO::ImageInput::open(path);
  if (!input) throw std::runtime_error(path + ": cannot open");
  const OIIO::ImageSpec& spec = input->spec();
  if (spec.nchannels < 3) throw std::runtime_error(path + ": not an RGB picture");
  RgbPicture picture{spec.width, spec.height, {}};
  picture.rgb.resize(static_cast<std::size_t>(spec.width) * spec.height * 3);
  if (!input->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, picture.rgb.data())) {
    throw std::runtime_error(path + ": cannot read");
  }
  return picture;
}

// For each pixel: is a pixel of `set` within `radius` of it.
inline std::vector<bool> within(const std::vector<bool>& set, int w, int h, double radius) {
  std::vector<std::pair<int, int>> offsets;
  const int reach = static_cast<int>(radius);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (dx * dx + dy * dy <= radius * radius) offsets.emplace_back(dx, dy);
    }
  }
  std::vector<bool> near(set.size(), false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!set[static_cast<std::size_t>(y) * w + x]) continue;
      for (const auto& [dx, dy] : offsets) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < w && ny >= 0 && ny < h)
          near[static_cast<std::size_t>(ny) * w + nx] = true;
      }
    }
  }
  return near;
}

}  // namespace inkmeasure
