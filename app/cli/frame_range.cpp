#include "cli/frame_range.h"

#include <charconv>
#include <optional>

#include "cli/command_errors.h"

namespace inkhost {
namespace {

std::optional<std::int32_t> parseWhole(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::int32_t> FrameRange::frames() const {
  std::vector<std::int32_t> list;
  for (std::int64_t frame = first; frame <= last; ++frame)
    list.push_back(static_cast<std::int32_t>(frame));
  return list;
}

FrameRange parseFrameRange(const std::string& text) {
  const std::string problem = "--frames " + text + ": expected A-B or A, whole frame numbers";
  // The dash between the numbers is the first one after the first character, so that
  // negative frames stay possible: -5--2.
  const std::size_t dash = text.find('-', 1);
  const auto first = parseWhole(std::string_view(text).substr(0, dash));
  const auto last =
      dash == std::string::npos ? first : parseWhole(std::string_view(text).substr(dash + 1));
  if (!first || !last) throw UsageError(problem);
  if (*last < *first)
    throw UsageError("--frames " + text + ": the last frame comes before the first");
  return {*first, *last};
}

FrameChunk parseFrameChunk(const std::string& text) {
  const std::size_t slash = text.find('/');
  const auto index = parseWhole(std::string_view(text).substr(0, slash));
  const auto count = slash == std::string::npos
                         ? std::nullopt
                         : parseWhole(std::string_view(text).substr(slash + 1));
  if (!index || !count) throw UsageError("--chunk " + text + ": expected K/N, two whole numbers");
  if (*count < 1 || *index < 1 || *index > *count) {
    throw UsageError("--chunk " + text + ": K must be between 1 and N");
  }
  return {*index, *count};
}

std::vector<std::int32_t> framesOfChunk(const std::vector<std::int32_t>& frames, FrameChunk chunk) {
  // Slice k runs from floor((k-1) F / N) to floor(k F / N): contiguous, covering, and as even
  // as whole frames allow.
  const auto total = static_cast<std::int64_t>(frames.size());
  const std::int64_t begin = (chunk.index - 1) * total / chunk.count;
  const std::int64_t end = chunk.index * total / chunk.count;
  return {frames.begin() + begin, frames.begin() + end};
}

PictureDimensions parseSize(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  const auto width = parseWhole(std::string_view(text).substr(0, x));
  const auto height =
      x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) {
    throw UsageError("--size " + text + ": expected WxH, two positive whole numbers");
  }
  return {*width, *height};
}

}  // namespace inkhost
