// File names of frame sequences: a run of '#' in the file's name stands for the frame
// number, padded with zeros to the run's length ("shot_####.exr" -> "shot_0042.exr").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkhost {

class FramePattern {
 public:
  explicit FramePattern(std::string pattern);

  const std::string& text() const { return pattern_; }
  bool isSequence() const { return digits_ > 0; }
  // The pattern itself when it is no sequence.
  std::string fileName(std::int32_t frame) const;
  // The frame numbers of the files that exist and match the pattern, in increasing order.
  std::vector<std::int32_t> framesOnDisk() const;

 private:
  std::string frameNumberText(std::int32_t frame) const;

  std::string pattern_;
  std::size_t runStart_ = 0;  // where the run of '#' starts
  std::size_t digits_ = 0;    // its length; 0 for a plain file name
};

}  // namespace inkhost
