// The files and folders that a render writes per frame. A run of '#' in a name stands for
// the frame number; a numbered name without one gets one anyway ("inkridge.png" becomes
// "inkridge_0001.png", ...; a --dump folder gets one subfolder per frame), so that no frame
// overwrites another.
#pragma once

#include <cstdint>
#include <string>

#include "render/frame_pattern.h"

namespace inkhost {

class OutputNames {
 public:
  enum class Kind { file, folder };

  // `numbered`: the name takes the frame number even without a run of '#'.
  OutputNames(const std::string& name, bool numbered, Kind kind = Kind::file);

  std::string forFrame(std::int32_t frame) const { return pattern_.fileName(frame); }

 private:
  FramePattern pattern_;
};

}  // namespace inkhost
