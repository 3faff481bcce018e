// --frames A-B (or a single frame A) and --size WxH.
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

struct PictureDimensions {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Throws UsageError for anything but "WxH" with positive whole numbers.
PictureDimensions parseSize(const std::string& text);

}  // namespace inkhost
