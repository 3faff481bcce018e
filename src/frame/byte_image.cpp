#include "frame/byte_image.h"

#include <cstring>
#include <limits>

namespace inkridge {
namespace {

// Row offsets are computed in 32 bits by the image's users, and a 32-bit build could not even
// express a larger count: an image beyond four gigabytes is refused like memory the host lacks.
std::size_t checkedByteCount(std::int32_t stride, std::uint16_t height) {
  const std::uint64_t count = static_cast<std::uint64_t>(stride) * height;
  if (count > std::numeric_limits<std::uint32_t>::max() ||
      count > std::numeric_limits<std::size_t>::max()) {
    throw BadAllocation();
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

std::int32_t ByteImage::strideFor(std::uint16_t w) {
  const std::int32_t bytes = 3 * static_cast<std::int32_t>(w);
  return bytes % 4 == 0 ? bytes : (bytes / 4) * 4 + 4;
}

ByteImage::ByteImage(const ByteImage& source)
    : width(source.width), height(source.height), stride(source.stride) {
  // A released image keeps its size but has no bytes to copy: its copy has none either.
  if (source.pixels == nullptr) return;
  const std::size_t count = source.byteCount();
  pixels = static_cast<std::uint8_t*>(allocateOrThrow(count));
  if (count > 0) std::memcpy(pixels, source.pixels, count);
  owns = true;
}

void ByteImage::create(std::uint16_t w, std::uint16_t h, std::uint8_t fill) {
  const std::int32_t newStride = strideFor(w);
  const std::size_t count = checkedByteCount(newStride, h);
  auto* buffer = static_cast<std::uint8_t*>(allocateOrThrow(count));
  std::memset(buffer, fill, count == 0 ? 1 : count);
  release();
  width = w;
  height = h;
  stride = newStride;
  pixels = buffer;
  owns = true;
}

void ByteImage::release() {
  if (!owns) return;
  owns = false;
  releaseBlock(pixels);
  pixels = nullptr;
}

}  // namespace inkridge
