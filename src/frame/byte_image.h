// A raster of three bytes per pixel, rows padded to whole four-byte words. The line image,
// the edge map and their temporaries are all ByteImages; users address the bytes directly:
// channel c of pixel (x, y) is pixels[y * stride + 3 * x + c].
#pragma once

#include <cstdint>

#include "host/host_memory.h"

namespace inkridge {

class ByteImage : public HostAllocated {
 public:
  ByteImage() = default;
  ByteImage(const ByteImage& source);  // deep copy, spare bytes included
  ByteImage& operator=(const ByteImage&) = delete;
  ~ByteImage() { release(); }

  // Gives the image a new buffer of w x h pixels, every byte `fill`. The old buffer is
  // released only once the new one exists, so a failed create keeps the image as it was.
  void create(std::uint16_t w, std::uint16_t h, std::uint8_t fill);
  void release();

  // Bytes per row for a width: 3 * width rounded up to a multiple of four.
  static std::int32_t strideFor(std::uint16_t width);
  std::size_t byteCount() const { return static_cast<std::size_t>(stride) * height; }

  bool owns = false;
  std::uint8_t* pixels = nullptr;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int32_t stride = 0;
};

}  // namespace inkridge
