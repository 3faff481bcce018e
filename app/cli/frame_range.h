// --frames A-B (or a single frame A), --chunk K/N and --size WxH.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkhost {

struct FrameRange {
  std::int32_t first = 1;
  std::int32_t last = 1;

  std::int32_t count() const { return last - first + 1; }
  std::vector<std::int32_t> frames() const;
};

// Throws UsageError for anything but "A-B" with A <= B, or "A"; frames may be negative.
FrameRange parseFrameRange(const std::string& text);

// --chunk K/N: the K-th (from 1) of N contiguous slices of a render's frames, for one task
// of a farm job. The slices differ in length by at most one frame and together hold every
// frame exactly once; with more slices than frames some are empty.
struct FrameChunk {
  std::int32_t index = 1;
  std::int32_t count = 1;
};

// Throws UsageError for anything but "K/N" with 1 <= K <= N.
FrameChunk parseFrameChunk(const std::string& text);

std::vector<std::int32_t> framesOfChunk(const std::vector<std::int32_t>& frames, FrameChunk chunk);

struct PictureDimensions {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Throws UsageError for anything but "WxH" with positive whole numbers.
PictureDimensions parseSize(const std::string& text);

}  // namespace inkhost
