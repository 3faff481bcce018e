#include "pipeline/compositing.h"

#include <cstddef>

namespace inkridge {

void composite(const ByteImage& lineImage, std::uint8_t* colourRows) {
  const std::size_t width = lineImage.width;
  for (std::size_t y = 0; y < lineImage.height; ++y) {
    const std::uint8_t* line = lineImage.pixels + y * static_cast<std::size_t>(lineImage.stride);
    std::uint8_t* colour = colourRows + y * width * 4;
    for (std::size_t x = 0; x < width; ++x) {
      colour[4 * x] = line[3 * x];
      colour[4 * x + 1] = line[3 * x + 1];
      colour[4 * x + 2] = line[3 * x + 2];
    }
  }
}

}  // namespace inkridge
