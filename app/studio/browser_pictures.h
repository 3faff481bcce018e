// Pictures as the studio sends them to the browser: encoded in memory, never through a file.
#pragma once

#include <cstdint>
#include <string>

namespace inkhost {

enum class PictureEncoding {
  previewJpeg,  // the live preview: quick to make and to send; the alpha is dropped
  fastPng,      // edge maps and stages: exact pixels, light compression
  png,          // downloads: the picture as `render` writes it
};

// `channels` bytes per pixel (3 or 4), rows without padding. Throws std::runtime_error when
// the image library cannot encode it.
std::string encodePicture(std::int32_t width, std::int32_t height, int channels,
                          const std::uint8_t* pixels, PictureEncoding encoding);

const char* mediaType(PictureEncoding encoding);

}  // namespace inkhost
