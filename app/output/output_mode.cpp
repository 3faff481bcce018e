#include "output/output_mode.h"

#include <algorithm>

namespace inkhost {
namespace {

// The styles darken the three colour bytes alike; the darkest of them is the line's grey.
std::uint8_t greyAt(const std::uint8_t* pixel) { return std::min({pixel[0], pixel[1], pixel[2]}); }

// a × b / 255, rounded to the nearest byte.
std::uint8_t multiplied(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

std::optional<OutputMode> outputModeNamed(std::string_view name) {
  if (name == "frame") return OutputMode::frame;
  if (name == "paper") return OutputMode::paper;
  if (name == "lines") return OutputMode::lines;
  if (name == "over") return OutputMode::over;
  return std::nullopt;
}

std::vector<std::uint8_t> pictureInMode(OutputMode mode, const std::vector<std::uint8_t>& drawing,
                                        const std::vector<std::uint8_t>& input) {
  if (mode == OutputMode::frame) return drawing;
  std::vector<std::uint8_t> picture = drawing;
  for (std::size_t i = 0; i + 3 < picture.size(); i += 4) {
    std::uint8_t* pixel = picture.data() + i;
    switch (mode) {
      case OutputMode::frame:
        break;
      case OutputMode::paper:
        pixel[3] = 255;
        break;
      case OutputMode::lines: {
        // Black carries no colour, so the bytes are the same associated or not.
        const std::uint8_t coverage = 255 - greyAt(pixel);
        std::fill(pixel, pixel + 3, std::uint8_t{0});
        pixel[3] = coverage;
        break;
      }
      case OutputMode::over:
        for (int c = 0; c < 3; ++c) pixel[c] = multiplied(input[i + c], pixel[c]);
        pixel[3] = input[i + 3];
        break;
    }
  }
  return picture;
}

std::vector<float> lineCoverage(const std::vector<std::uint8_t>& drawing) {
  std::vector<float> coverage(drawing.size() / 4);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    coverage[i] = static_cast<float>(255 - greyAt(drawing.data() + i * 4)) / 255.0f;
  }
  return coverage;
}

}  // namespace inkhost
