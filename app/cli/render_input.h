// What `inkridge render` renders: the frames of a G-buffer file or sequence, of a mesh
// scene, or of the built-in demo scene, checked before anything is rendered.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/frame_range.h"
#include "render/frame_source.h"

namespace inkhost {

struct InputRequest {
  std::optional<std::string> path;        // none: the demo scene
  std::optional<PictureDimensions> size;  // mesh scenes and the demo only
  std::optional<FrameRange> frames;
  double depthScale = 1.0;
};

struct RenderInput {
  std::unique_ptr<FrameSource> source;
  std::vector<std::int32_t> frames;  // in increasing order
};

inline constexpr std::int32_t kDefaultWidth = 1280;
inline constexpr std::int32_t kDefaultHeight = 720;

// Throws UsageError for options that do not fit the input, InputError for an input that
// cannot be used (missing or unreadable file, missing passes, no matching frames, a picture
// larger than the effect takes).
RenderInput openRenderInput(const InputRequest& request);

}  // namespace inkhost
