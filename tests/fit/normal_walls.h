// Walls of known normals for the tests of --fit's normal surveys.
#pragma once

#include <functional>

#include "render/frame_source.h"
#include "support/pixel_samples.h"

namespace inkhost {

// A wall at 5 units, 240 rows high, of objects side by side: column x shows object id(x), or
// background where that is 0, with a normal leaning by lean(x) degrees about the vertical,
// and by rowTilt * y in y in row y.
inline FrameSamples wallOf(int width, const std::function<int(int)>& id,
                           const std::function<double(int)>& lean, float rowTilt = 0) {
  FrameSamples frame;
  frame.width = width;
  frame.height = 240;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < width; ++x) {
      PixelSample sample = inktest::leaningSample(id(x), lean(x));
      sample.hit = id(x) != 0;
      sample.normal[1] = rowTilt * static_cast<float>(y);
      frame.samples.push_back(sample);
    }
  }
  return frame;
}

}  // namespace inkhost
