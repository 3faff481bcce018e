// The files and folders that a render writes per frame. A run of '#' in a name stands for
// the frame number; a render of several frames without one numbers its files anyway
// ("inkridge.png" becomes "inkridge_0001.png", ...; a --dump folder gets one subfolder per
// frame), so that no frame overwrites another.
#pragma once

#include <cstdint>
#include <string>

#include "render/frame_pattern.h"

namespace inkhost {

class OutputNames {
 public:
  enum class Kind { file, folder };

  OutputNames(const std::string& name, std::size_t frameCount, Kind kind = Kind::file);

  std::string forFrame(std::int32_t frame) const { return pattern_.fileName(frame); }

 private:
  FramePattern pattern_;
};

}  // namespace inkhost
