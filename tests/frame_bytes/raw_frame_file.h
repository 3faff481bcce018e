// One frame's samples as a file that the native and the Windows build both read: the frame
// number, the size, then per pixel the hit flag, the object id, the distance, the normal and
// the picture's four bytes, each number as its little-endian bytes (both builds run on x86).
#pragma once

#include <cstdint>
#include <filesystem>

#include "render/frame_source.h"

namespace inktest {

struct RawFrame {
  std::int32_t number = 0;
  inkhost::FrameSamples samples;
};

// Throw std::runtime_error naming the file when it cannot be written or read, or is not whole.
void writeRawFrame(const std::filesystem::path& path, const RawFrame& frame);
RawFrame readRawFrame(const std::filesystem::path& path);

}  // namespace inktest
