// What the picture file holds, derived by the host from the drawing the effect returned and
// the input's own colour pass; the effect itself always draws the same frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace inkhost {

enum class OutputMode {
  frame,  // the four bytes as the effect left them: the drawing, the rendered alpha
  paper,  // the drawing on opaque white paper
  lines,  // black lines whose alpha is their coverage, transparent elsewhere
  over,   // the lines multiplied over the input's colour, the rendered alpha
};

// "frame", "paper", "lines" or "over".
std::optional<OutputMode> outputModeNamed(std::string_view name);

// The picture of `mode`, 4 bytes per pixel: `drawing` is the effect's result, `input` the
// colour pass it was given, both RGBA of the same size.
std::vector<std::uint8_t> pictureInMode(OutputMode mode, const std::vector<std::uint8_t>& drawing,
                                        const std::vector<std::uint8_t>& input);

// How much of each pixel the lines cover, 0 to 1: 1 - grey / 255 of the drawing.
std::vector<float> lineCoverage(const std::vector<std::uint8_t>& drawing);

}  // namespace inkhost
