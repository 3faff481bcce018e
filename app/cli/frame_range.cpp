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
