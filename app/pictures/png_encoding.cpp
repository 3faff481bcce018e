#include "pictures/png_encoding.h"

#include <png.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace inkhost {
namespace {

// What the encoding hands back through libpng's callbacks: libpng reports errors by a long
// jump to the set-up's jump buffer, so no C++ object with a destructor may live in a frame
// it jumps over, and nothing may be thrown through libpng's own frames.
struct Encoding {
  std::vector<unsigned char>* bytes;
  char message[256];
  bool outOfMemory;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  try {
    encoding->bytes->insert(encoding->bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    encoding->outOfMemory = true;
  }
  // Out of the handler first: the long jump must not leave a caught exception behind.
  if (encoding->outOfMemory) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

void keepMessage(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::strncpy(encoding->message, message, sizeof encoding->message - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// False when libpng reported an error (its message in `encoding`).
bool writeRows(png_structp png, png_infop info, std::int32_t width, std::int32_t height,
               int channels, const std::uint8_t* pixels, std::size_t rowStride) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), appendBytes, flushNothing);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The picture's place on a canvas, at its origin: the image library's writer records it.
  png_set_oFFs(png, info, 0, 0, PNG_OFFSET_PIXEL);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < height; ++y) {
    png_write_row(png, pixels + static_cast<std::size_t>(y) * rowStride);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<unsigned char> encodePng(std::int32_t width, std::int32_t height, int channels,
                                     const std::uint8_t* pixels, std::size_t rowStride) {
  if (channels != 3 && channels != 4) {
    throw std::runtime_error("PNG pictures have 3 or 4 channels, not " + std::to_string(channels));
  }
  std::vector<unsigned char> bytes;
  Encoding encoding{&bytes, {}, false};
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, keepMessage, ignoreWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  const bool written =
      info != nullptr && writeRows(png, info, width, height, channels, pixels, rowStride);
  png_destroy_write_struct(&png, &info);
  if (encoding.outOfMemory || (!written && encoding.message[0] == '\0')) throw std::bad_alloc();
  if (!written) throw std::runtime_error(encoding.message);
  return bytes;
}

}  // namespace inkhost
