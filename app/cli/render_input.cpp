#include "cli/render_input.h"

#include <algorithm>
#include <filesystem>

#include "abi/call_records.h"
#include "cli/command_errors.h"
#include "render/frame_pattern.h"
#include "scene/demo_scene.h"
#include "scene/gbuffer_sequence_source.h"
#include "scene/mesh_import.h"
#include "scene/ray_cast_source.h"

namespace inkhost {
namespace {

void checkPictureSize(const std::string& what, std::int32_t width, std::int32_t height) {
  if (width > inkridge::kMaximumPictureSide || height > inkridge::kMaximumPictureSide) {
    throw InputError(what + ": the picture is " + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels, more than the effect takes (" +
                     std::to_string(inkridge::kMaximumPictureSide) + " either way)");
  }
}

std::vector<std::int32_t> sequenceFrames(const FramePattern& pattern,
                                         const std::optional<FrameRange>& range) {
  const std::vector<std::int32_t> onDisk = pattern.framesOnDisk();
  if (!range) {
    if (onDisk.empty()) throw InputError(pattern.text() + ": no files match");
    return onDisk;
  }
  std::vector<std::int32_t> frames = range->frames();
  const auto present = [&onDisk](std::int32_t frame) {
    return std::binary_search(onDisk.begin(), onDisk.end(), frame);
  };
  if (std::none_of(frames.begin(), frames.end(), present)) {
    throw InputError(pattern.text() + ": no files match frames " + std::to_string(range->first) +
                     "-" + std::to_string(range->last));
  }
  for (std::int32_t frame : frames) {
    if (!present(frame)) throw InputError(pattern.fileName(frame) + ": no such file");
  }
  return frames;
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
    input.source =
        std::make_unique<GBufferSequenceSource>(pattern, input.frames, request.depthScale);
  } catch (const std::runtime_error& error) {
    throw InputError(error.what());
  }
  checkPictureSize(*request.path, input.source->width(), input.source->height());
  return input;
}

PictureDimensions requestedSize(const InputRequest& request, const std::string& what) {
  const PictureDimensions size =
      request.size.value_or(PictureDimensions{kDefaultWidth, kDefaultHeight});
  checkPictureSize(what, size.width, size.height);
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
  return input;
}

}  // namespace

RenderInput openRenderInput(const InputRequest& request) {
  if (!request.path) return openDemo(request);
  const FramePattern pattern(*request.path);
  if (!pattern.isSequence() && !std::filesystem::exists(*request.path)) {
    throw InputError(*request.path + ": no such file");
  }
  if (isMeshFileName(*request.path) && !pattern.isSequence()) return openMeshScene(request);
  return openGBuffers(request);
}

}  // namespace inkhost
