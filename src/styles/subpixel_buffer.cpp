#include "styles/subpixel_buffer.h"

#include <cmath>
#include <cstring>

#include "host/saturating_trunc.h"

namespace inkridge {
namespace {

constexpr std::int32_t kMaxSupersampling = 4;

}  // namespace

SubpixelBuffer::SubpixelBuffer(std::int64_t width, std::int64_t height)
    : width_(width), height_(height), bytes_(static_cast<std::size_t>(width * height)) {
  std::memset(bytes_.data(), 0, bytes_.size());
}

void resolveCoverage(const SubpixelBuffer& coverage, std::int32_t s, ByteImage& image,
                     double gamma) {
  // The shade depends only on how many of the s * s sub-pixels are covered.
  std::int32_t shadeFor[kMaxSupersampling * kMaxSupersampling + 1];
  const std::int32_t blockSize = s * s;
  for (std::int32_t n = 0; n <= blockSize; ++n) {
    const double uncovered = 1 - static_cast<double>(n) / static_cast<double>(blockSize);
    shadeFor[n] = saturatingTrunc(255 * std::pow(uncovered, 1 / gamma) + 0.5);
  }
  // Every pixel is computed on its own, so rows may go outermost for the sake of the cache.
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* pixel = image.pixels + static_cast<std::size_t>(y) * image.stride;
    for (std::int32_t x = 0; x < image.width; ++x, pixel += 3) {
      std::int32_t n = 0;
      for (std::int32_t by = s * y; by < s * y + s; ++by) {
        for (std::int32_t bx = s * x; bx < s * x + s; ++bx) {
          if (coverage.at(bx, by) != 0) ++n;
        }
      }
      // An uncovered pixel would come out as it went in: (c * 255 + 127) div 255 is c.
      if (n == 0) continue;
      const std::int32_t a = shadeFor[n];
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((pixel[c] * a + 127) / 255);
    }
  }
}

}  // namespace inkridge
