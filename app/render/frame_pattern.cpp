#include "render/frame_pattern.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace inkhost {

FramePattern::FramePattern(std::string pattern) : pattern_(std::move(pattern)) {
  // Only the file's own name counts: a '#' in a folder name is part of the folder.
  const std::size_t nameStart =
      pattern_.find_last_of('/') == std::string::npos ? 0 : pattern_.find_last_of('/') + 1;
  const std::size_t runEnd = pattern_.find_last_of('#');
  if (runEnd == std::string::npos || runEnd < nameStart) return;
  std::size_t start = runEnd;
  while (start > nameStart && pattern_[start - 1] == '#') --start;
  runStart_ = start;
  digits_ = runEnd + 1 - start;
}

std::string FramePattern::frameNumberText(std::int32_t frame) const {
  std::string number = std::to_string(frame < 0 ? -static_cast<std::int64_t>(frame) : frame);
  if (number.size() < digits_) number.insert(0, digits_ - number.size(), '0');
  if (frame < 0) number.insert(0, 1, '-');
  return number;
}

std::string FramePattern::fileName(std::int32_t frame) const {
  if (!isSequence()) return pattern_;
  return pattern_.substr(0, runStart_) + frameNumberText(frame) +
         pattern_.substr(runStart_ + digits_);
}

std::vector<std::int32_t> FramePattern::framesOnDisk() const {
  std::vector<std::int32_t> frames;
  if (!isSequence()) return frames;
  const std::filesystem::path patternPath(pattern_);
  const std::filesystem::path folder =
      patternPath.has_parent_path() ? patternPath.parent_path() : std::filesystem::path(".");
  const std::string name = patternPath.filename().string();
  const std::size_t runInName = runStart_ - (pattern_.size() - name.size());
  const std::string prefix = name.substr(0, runInName);
  const std::string suffix = name.substr(runInName + digits_);

  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string candidate = entry.path().filename().string();
    if (candidate.size() < prefix.size() + suffix.size() + digits_) continue;
    if (!candidate.starts_with(prefix) || !candidate.ends_with(suffix)) continue;
    const std::string number =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    std::int32_t frame = 0;
    const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), frame);
    if (status != std::errc() || end != number.data() + number.size()) continue;
    // Only the spelling that fileName gives back, so that every frame found can be opened.
    if (frameNumberText(frame) != number) continue;
    frames.push_back(frame);
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

}  // namespace inkhost
