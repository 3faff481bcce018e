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

inline constexpr std::int32_t kDefaultWidth = 1280;
inline constexpr std::int32_t kDefaultHeight = 720;
// The effect's arrays of four bytes a pixel hold their byte counts in 32 bits (signed).
inline constexpr std::int64_t kLargestPicturePixels = 0x7fffffff / 4;
// --max-pixels by default: an 8K frame, 7680x4320. A small file can claim a picture far larger
// than the memory there is; this refuses that before anything is allocated.
inline constexpr std::int64_t kDefaultMaxPixels = 7680 * 4320;

struct InputRequest {
  std::optional<std::string> path;        // none: the demo scene
  std::optional<PictureDimensions> size;  // mesh scenes and the demo only
  std::optional<FrameRange> frames;
  double depthScale = 1.0;
  std::int64_t maxPixels = kDefaultMaxPixels;  // the largest picture (width x height) to read
};

struct RenderInput {
  std::unique_ptr<FrameSource> source;
  std::vector<std::int32_t> frames;  // in increasing order
  // The first of the input's files whose frames have no material ids, or the scene, which
  // has none; none when every frame has them.
  std::optional<std::string> withoutMaterialIds;
};

// Throws UsageError for options that do not fit the input, InputError for an input that
// cannot be used (missing or unreadable file, missing passes, no matching frames, a picture
// larger than the effect takes or than maxPixels, not enough memory to open it).
RenderInput openRenderInput(const InputRequest& request);

}  // namespace inkhost
