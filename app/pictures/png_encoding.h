// PNG files encoded with libpng itself, in the program: the image library's module is slow to
// load (it brings in a great many shared libraries), and while it loads, the faults of the
// memory that a frame's first reading touches wait for the loader's mappings, so that a single
// frame written as PNG spent much of its time waiting on the module. The file is the one the
// image library's PNG writer makes with the same settings, chunk for chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace inkhost {

// 8-bit RGB (3 channels) or RGBA (4, the alpha kept as it is), rows `rowStride` bytes apart,
// compressed at zlib level 1 without row filters: far quicker to encode than the usual level 6
// with filters chosen per row, for a larger file. Throws std::runtime_error with libpng's
// message, or std::bad_alloc.
std::vector<unsigned char> encodePng(std::int32_t width, std::int32_t height, int channels,
                                     const std::uint8_t* pixels, std::size_t rowStride);

}  // namespace inkhost
