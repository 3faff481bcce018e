#include "output/frame_outputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <utility>

#include "output/line_set_outputs.h"
#include "output/pipeline_dump.h"

namespace inkhost {
namespace {

namespace fs = std::filesystem;

// Background pixels get the depth that Blender writes where nothing was hit.
constexpr float kBackgroundDepth = 1.0e10f;

bool numbered(const OutputRequest& request, const std::vector<std::int32_t>& frames) {
  return frames.size() > 1 || FramePattern(request.picture).isSequence() ||
         FramePattern(request.svg).isSequence() || FramePattern(request.dump).isSequence();
}

std::optional<OutputNames> namesOf(const std::string& name, bool numbered,
                                   OutputNames::Kind kind = OutputNames::Kind::file) {
  if (name.empty()) return std::nullopt;
  return OutputNames(name, numbered, kind);
}

// The same text for every way of writing one path: "./a.png", "a.png", a path through a
// linked folder or a link to the file itself.
std::string sameFileKey(const std::string& path) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
  return error ? fs::absolute(path).lexically_normal().string() : resolved.string();
}

using FileIdentity = std::pair<dev_t, ino_t>;

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

FrameOutputs::FrameOutputs(const OutputRequest& request, const std::vector<std::int32_t>& frames)
    : request_(request),
      frames_(frames),
      picture_(request.picture, numbered(request, frames)),
      svg_(namesOf(request.svg, numbered(request, frames))),
      dump_(namesOf(request.dump, numbered(request, frames), OutputNames::Kind::folder)) {}

std::vector<FrameOutputs::NamedOutput> FrameOutputs::filesOf(std::int32_t frame) const {
  std::vector<NamedOutput> files = {{"-o", picture_.forFrame(frame)}};
  if (svg_) files.push_back({"--svg", svg_->forFrame(frame)});
  if (dump_) {
    const std::string folder = dump_->forFrame(frame);
    files.push_back({"--dump", folder});
    for (const std::string_view name : dumpFileNames()) {
      files.push_back({"--dump", (fs::path(folder) / name).string()});
    }
  }
  return files;
}

std::vector<std::string> FrameOutputs::files(std::int32_t frame) const {
  std::vector<std::string> paths;
  for (const NamedOutput& output : filesOf(frame)) {
    // The dump's folder is there for its files; only they count.
    if (!(dump_ && output.path == dump_->forFrame(frame))) paths.push_back(output.path);
  }
  return paths;
}

std::optional<std::string> FrameOutputs::clash(const std::vector<std::string>& inputs) const {
  std::map<FileIdentity, std::string> inputNames;
  for (const std::string& input : inputs) {
    if (const auto identity = identityOf(input)) inputNames.emplace(*identity, input);
  }
  std::map<std::string, NamedOutput> written;
  for (const std::int32_t frame : frames_) {
    for (const NamedOutput& output : filesOf(frame)) {
      if (const auto identity = identityOf(output.path)) {
        const auto input = inputNames.find(*identity);
        if (input != inputNames.end()) {
          return output.option + " " + output.path + ": is the input file " + input->second +
                 ", which the render would replace";
        }
      }
      const auto [earlier, isNew] = written.emplace(sameFileKey(output.path), output);
      if (!isNew) {
        return output.option + " " + output.path + ": the same file as " + earlier->second.option +
               " " + earlier->second.path;
      }
    }
  }
  return std::nullopt;
}

KeptInput FrameOutputs::inputRead() const {
  return {request_.mode == OutputMode::over, request_.layers};
}

std::string FrameOutputs::writePicture(std::int32_t frame, const FrameSamples& samples,
                                       const RenderedFrame& rendered) const {
  const std::string path = picture_.forFrame(frame);
  if (rendered.effectFailed) {
    writeImage(path, samples.width, samples.height, rendered.rgba);
    return path;
  }
  const std::vector<ExtraChannel> layers = layersOf(samples, rendered);
  // The mode "frame" writes the drawing as it is, without a copy of its 4 bytes a pixel.
  if (request_.mode == OutputMode::frame) {
    writeImage(path, samples.width, samples.height, rendered.rgba, layers);
  } else if (request_.mode == OutputMode::lines && request_.lineSets) {
    const bool associated = imageFormatFor(path) == ImageFormat::Exr;
    writeImage(path, samples.width, samples.height,
               linesInSetColours(rendered, *request_.lineSets, associated), layers);
  } else {
    writeImage(path, samples.width, samples.height,
               pictureInMode(request_.mode, rendered.rgba, samples.rgba), layers);
  }
  return path;
}

std::vector<ExtraChannel> FrameOutputs::layersOf(const FrameSamples& samples,
                                                 const RenderedFrame& rendered) const {
  if (!request_.layers) return {};
  if (!request_.lineSets) return layerChannels(samples, lineCoverage(rendered.rgba));
  // The drawing holds the sets' colours: the coverage is that of the ink the runs drew.
  std::vector<ExtraChannel> layers = layerChannels(samples, inkCoverageOf(rendered));
  std::vector<ExtraChannel> sets = setCoverageLayers(rendered, *request_.lineSets);
  layers.insert(layers.begin() + 1, std::make_move_iterator(sets.begin()),
                std::make_move_iterator(sets.end()));
  return layers;
}

std::vector<ExtraChannel> layerChannels(const FrameSamples& samples, std::vector<float> coverage) {
  const std::size_t pixels = samples.samples.size();
  std::vector<ExtraChannel> channels = {
      {"lines.Y", std::move(coverage)},         {"Depth.Z", std::vector<float>(pixels)},
      {"Normal.X", std::vector<float>(pixels)}, {"Normal.Y", std::vector<float>(pixels)},
      {"Normal.Z", std::vector<float>(pixels)}, {"IndexOB.X", std::vector<float>(pixels)}};
  for (std::size_t i = 0; i < pixels; ++i) {
    const PixelSample& sample = samples.samples[i];
    channels[1].values[i] = sample.hit ? sample.distance : kBackgroundDepth;
    for (int axis = 0; axis < 3; ++axis) channels[2 + axis].values[i] = sample.normal[axis];
    channels[5].values[i] = sample.hit ? static_cast<float>(sample.objectId) : 0.0f;
  }
  return channels;
}

}  // namespace inkhost
