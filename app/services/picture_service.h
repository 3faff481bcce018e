// The host's pictures (RGBA, 8 bits per channel, rows top to bottom) and the render handle
// through which the effect finds the frame's picture.
#pragma once

#include <cstdint>
#include <vector>

#include "abi/service_record.h"
#include "services/host_handle.h"

namespace inkhost {

struct Picture {
  Picture() = default;
  Picture(std::int32_t width, std::int32_t height)
      : width(width), height(height), rgba(static_cast<std::size_t>(width) * height * 4) {}

  std::uint8_t* pixel(std::int32_t x, std::int32_t y) {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, row-major
};

// The host's render of one frame: the picture that the effect post-processes.
struct Render {
  Picture* picture = nullptr;
};

template <>
struct HandleFor<Picture> {
  using type = inkridge::HostPicture;
};

template <>
struct HandleFor<Render> {
  using type = inkridge::HostRender;
};

// The table that goes into the record's picture word. Rows move only in the RGBA format
// (format 8, flags 1) and only within the picture; anything else copies nothing and answers 0.
const inkridge::PictureFunctions& pictureFunctions();

}  // namespace inkhost
