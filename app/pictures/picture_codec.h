// The image library's encoder (EXR, TIFF, the studio's previews), as the program reaches it
// across the module that holds it. The library is linked into that module, never into the
// program: the library needs a great many shared libraries of its own, whose loading held up
// every start of the program, also for commands that write no picture. The
// module is loaded when the first such picture is encoded, or in the background while a
// render's first frames are read (pictures/picture_codec_library.h). PNG files are encoded in
// the program (pictures/png_encoding.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace inkhost {

// The file's layout, as the library's picture description holds it.
struct PictureToEncode {
  std::string writer;  // the library's name for the format: "png", "openexr", "tiff", "jpeg"
  std::string name;    // the file's name; some writers take hints from it
  std::int32_t width = 0;
  std::int32_t height = 0;
  int channels = 0;
  bool floatsInFile = false;              // 32-bit floats in the file; else bytes
  std::vector<std::string> channelNames;  // empty: the library's names (R, G, B, A, ...)
  int alphaChannel = -2;                  // -2: the library's choice; -1: none
  // Attributes of the description, set in this order (compression, alpha association, ...).
  std::vector<std::pair<std::string, std::variant<int, std::string>>> attributes;
  const void* pixels = nullptr;
  bool floatsGiven = false;        // `pixels` holds floats; else bytes (converted to the file's)
  std::ptrdiff_t pixelStride = 0;  // bytes from one pixel to the next
  std::ptrdiff_t rowStride = 0;    // bytes from one row to the next
};

class PictureCodec {
 public:
  virtual ~PictureCodec() = default;
  // The file's bytes. Throws std::runtime_error with the library's message, without the name.
  virtual std::vector<unsigned char> encode(const PictureToEncode& picture) const = 0;
};

}  // namespace inkhost

// The module's one entry point: its codec, which lives as long as the module.
extern "C" const inkhost::PictureCodec* inkridge_picture_codec();
