#include "cli/render_input.h"

#include <algorithm>
#include <filesystem>

#include "abi/call_records.h"
#include "cli/command_errors.h"
#include "gbuffer/gbuffer_sequence_source.h"
#include "mesh/mesh_import.h"
#include "rays/demo_scene.h"
#include "rays/ray_cast_source.h"
#include "render/frame_pattern.h"

namespace inkhost {
namespace {

void checkPictureSize(const std::string& what, std::int32_t width, std::int32_t height,
                      std::int64_t maxPixels) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
  const std::int64_t pixels = std::int64_t{width} * height;
  if (width > inkridge::kMaximumPictureSide || height > inkridge::kMaximumPictureSide) {
    throw InputError(what + ": the picture is " + size + ", more than the effect takes (" +
                     std::to_string(inkridge::kMaximumPictureSide) + " either way)");
  }
  if (pixels > kLargestPicturePixels) {
    throw InputError(what + ": the picture is " + size + ", more than the effect takes (" +
                     std::to_string(kLargestPicturePixels) + " pixels in all)");
  }
  if (pixels > maxPixels) {
    throw InputError(what + ": the picture is " + size + ", more than --max-pixels allows (" +
                     std::to_string(maxPixels) + ")");
  }
}

// The range's files are counted on disk before a list of the range's length is made, so that
// a range of two billion frames costs no more than the files there are.
std::vector<std::int32_t> sequenceFrames(const FramePattern& pattern,
                                         const std::optional<FrameRange>& range) {
  const std::vector<std::int32_t> onDisk = pattern.framesOnDisk();
  if (!range) {
    if (onDisk.empty()) throw InputError(pattern.text() + ": no files match");
    return onDisk;
  }
  const auto from = std::lower_bound(onDisk.begin(), onDisk.end(), range->first);
  const auto to = std::upper_bound(from, onDisk.end(), range->last);
  if (from == to) {
    throw InputError(pattern.text() + ": no files match frames " + std::to_string(range->first) +
                     "-" + std::to_string(range->last));
  }
  std::int64_t expected = range->first;
  for (auto frame = from; frame != to && *frame == expected; ++frame) ++expected;
  if (expected <= range->last) {
    throw InputError(pattern.fileName(static_cast<std::int32_t>(expected)) + ": no such file");
  }
  return {from, to};
}

RenderInput openGBuffers(const InputRequest& request) {
  const FramePattern pattern(*request.path);
  if (request.size) {
    throw UsageError("--size: " + *request.path +
                     " has its own size; --size is for mesh scenes "
                     "and the demo");
  }
  RenderInput input;
  if (pattern.isSequence()) {
    input.frames = sequenceFrames(pattern, request.frames);
  } else {
    if (request.frames && request.frames->count() != 1) {
      throw UsageError("--frames: " + *request.path +
                       " is one frame; a sequence has #### in its "
                       "name for the frame number");
    }
    input.frames = {request.frames ? request.frames->first : 1};
  }
  try {
    auto source =
        std::make_unique<GBufferSequenceSource>(pattern, input.frames, request.depthScale);
    input.withoutMaterialIds = source->fileWithoutMaterialIds();
    input.source = std::move(source);
  } catch (const std::runtime_error& error) {
    throw InputError(error.what());
  }
  checkPictureSize(*request.path, input.source->width(), input.source->height(), request.maxPixels);
  return input;
}

// A size the user gave is named as typed.
PictureDimensions requestedSize(const InputRequest& request, const std::string& what) {
  const PictureDimensions size =
      request.size.value_or(PictureDimensions{kDefaultWidth, kDefaultHeight});
  const std::string named =
      request.size ? "--size " + std::to_string(size.width) + "x" + std::to_string(size.height)
                   : what;
  checkPictureSize(named, size.width, size.height, request.maxPixels);
  return size;
}

FrameSpan spanOf(const std::vector<std::int32_t>& frames) {
  return {frames.front(), static_cast<std::int32_t>(frames.size())};
}

RenderInput openMeshScene(const InputRequest& request) {
  const PictureDimensions size = requestedSize(request, *request.path);
  RenderInput input;
  input.frames = request.frames ? request.frames->frames() : std::vector<std::int32_t>{1};
  const double aspect = static_cast<double>(size.width) / size.height;
  try {
    const ImportedScene imported = importMeshScene(*request.path);
    // A camera of the file stays where it is; without one, the view circles the scene.
    const CameraPath path =
        imported.camera ? CameraPath::fixed(imported.camera->forAspect(aspect))
                        : CameraPath::orbit(imported.automaticView(aspect), spanOf(input.frames));
    input.source = std::make_unique<RayCastSource>(imported.scene, path, size.width, size.height,
                                                   request.depthScale);
    input.withoutMaterialIds = *request.path;
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    throw InputError(message.starts_with(*request.path) ? message : *request.path + ": " + message);
  }
  return input;
}

RenderInput openDemo(const InputRequest& request) {
  const PictureDimensions size = requestedSize(request, "the demo scene");
  RenderInput input;
  input.frames = request.frames ? request.frames->frames() : std::vector<std::int32_t>{1};
  input.source = std::make_unique<RayCastSource>(
      buildDemoScene(), CameraPath::orbit(demoView(), spanOf(input.frames)), size.width,
      size.height, request.depthScale);
  input.withoutMaterialIds = "the demo scene";
  return input;
}

RenderInput openInput(const InputRequest& request) {
  if (!request.path) return openDemo(request);
  const FramePattern pattern(*request.path);
  if (!pattern.isSequence()) {
    if (!std::filesystem::exists(*request.path)) {
      throw InputError(*request.path + ": no such file");
    }
    if (std::filesystem::is_directory(*request.path)) {
      throw InputError(*request.path +
                       ": is a folder; render takes a G-buffer file, a #### sequence of them "
                       "or a mesh scene");
    }
  }
  if (isMeshFileName(*request.path) && !pattern.isSequence()) return openMeshScene(request);
  return openGBuffers(request);
}

}  // namespace

RenderInput openRenderInput(const InputRequest& request) {
  try {
    return openInput(request);
  } catch (const std::bad_alloc&) {
    throw InputError(request.path.value_or("the demo scene") + ": not enough memory to open it");
  }
}

}  // namespace inkhost
