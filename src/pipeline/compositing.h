// Compositing: the finished line drawing replaces the frame's colours.
#pragma once

#include <cstdint>

#include "frame/byte_image.h"

namespace inkridge {

// Copies channels 0, 1, 2 of every line image pixel into bytes 0, 1, 2 of the frame's
// colour pixel (4 bytes each, rows of the line image's width without gaps); byte 3 keeps
// what the host delivered.
void composite(const ByteImage& lineImage, std::uint8_t* colourRows);

}  // namespace inkridge
