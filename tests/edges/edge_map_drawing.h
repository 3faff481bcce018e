// Edge maps drawn by hand, for the cleanup and tracing tests.
#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <set>
#include <vector>

#include "frame/byte_image.h"

namespace inktest {

// Describes edge marks as sets of pixel coordinates, so that tests can draw shapes into an image
// and compare what a pass leaves with an expected shape. block and unite build the sets, mark
// writes them into one channel as 255, and markedPixels reads them back. The ordering of Pixel is
// what std::set needs, and the stream operator makes failure messages readable.
struct Pixel {
  std::int32_t x;
  std::int32_t y;
  auto operator<=>(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << '(' << p.x << ", " << p.y << ')';
}

using PixelSet = std::set<Pixel>;

// Rows are stride bytes apart with three bytes per pixel; coordinates are not checked.
inline std::uint8_t& byteAt(inkridge::ByteImage& image, std::int32_t x, std::int32_t y,
                            std::int32_t channel) {
  return image.pixels[y * image.stride + 3 * x + channel];
}

inline std::uint8_t byteAt(const inkridge::ByteImage& image, std::int32_t x, std::int32_t y,
                           std::int32_t channel) {
  return image.pixels[y * image.stride + 3 * x + channel];
}

// The pixels of the rectangle from (x0, y0) to (x1, y1), both included.
inline PixelSet block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  PixelSet pixels;
  for (std::int32_t y = y0; y <= y1; ++y) {
    for (std::int32_t x = x0; x <= x1; ++x) pixels.insert({x, y});
  }
  return pixels;
}

inline PixelSet unite(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

inline void mark(inkridge::ByteImage& image, const PixelSet& pixels, std::int32_t channel) {
  for (const Pixel& p : pixels) byteAt(image, p.x, p.y, channel) = 255;
}

// Only exactly 255 counts as a mark, so other nonzero values go unnoticed.
inline PixelSet markedPixels(const inkridge::ByteImage& image, std::int32_t channel) {
  PixelSet pixels;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      if (byteAt(image, x, y, channel) == 255) pixels.insert({x, y});
    }
  }
  return pixels;
}

}  // namespace inktest
