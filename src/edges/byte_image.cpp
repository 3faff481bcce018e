/*
 * Manages three-byte pixels in rows padded to four bytes, with owns telling release whether the
 * block is the image's to free.
 */
#include "edges/byte_image.h"

#include <cstring>

namespace inkridge {

// Rounds the row's 3 * w bytes up to a multiple of four: w = 5 needs 15 and gets 16.
std::int32_t ByteImage::strideFor(std::uint16_t w) {
  const std::int32_t bytes = 3 * static_cast<std::int32_t>(w);
  return bytes % 4 == 0 ? bytes : (bytes / 4) * 4 + 4;
}

ByteImage::ByteImage(const ByteImage& source)
    : width(source.width), height(source.height), stride(source.stride) {
  const std::size_t count = source.byteCount();
  pixels = static_cast<std::uint8_t*>(allocateOrThrow(count));
  if (count > 0) std::memcpy(pixels, source.pixels, count);
  owns = true;
}

void ByteImage::create(std::uint16_t w, std::uint16_t h, std::uint8_t fill) {
  const std::int32_t newStride = strideFor(w);
  const std::size_t count = static_cast<std::size_t>(newStride) * h;
  auto* buffer = static_cast<std::uint8_t*>(allocateOrThrow(count));
  std::memset(buffer, fill, count == 0 ? 1 : count);
  // The old pixels go only once the new block is filled, so a throwing allocation leaves the image
  // as it was.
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
