// Everything one render writes per frame (the picture, the SVG, the dump folder), named with
// one frame numbering, and checked before the render that no two of them are the same file
// and that none of them is an input file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_sets/line_set_plan.h"
#include "output/output_mode.h"
#include "output/output_names.h"
#include "output/picture_files.h"
#include "render/frame_renderer.h"
#include "render/frame_source.h"

namespace inkhost {

struct OutputRequest {
  std::string picture = "inkridge.png";
  OutputMode mode = OutputMode::frame;
  bool layers = false;  // EXR only: the coverage and the input's passes as extra channels
  std::string svg;      // empty: none
  std::string dump;     // empty: none
  const LineSetPlan* lineSets = nullptr;  // the sets the frames are drawn in; none: no sets
};

class FrameOutputs {
 public:
  // When there are several frames, or any of the names has a run of '#', every output takes
  // the frame number, so that the files of one frame go together.
  FrameOutputs(const OutputRequest& request, const std::vector<std::int32_t>& frames);

  // Why the outputs cannot be written as asked (two outputs of a frame that are the same
  // file, an output that is one of the existing `inputs` files), or none.
  std::optional<std::string> clash(const std::vector<std::string>& inputs) const;

  // The files a frame's render writes: its picture first, then the SVG and the dump's files.
  std::vector<std::string> files(std::int32_t frame) const;
  std::string pictureName(std::int32_t frame) const { return picture_.forFrame(frame); }

  const std::optional<OutputNames>& svgNames() const { return svg_; }
  const std::optional<OutputNames>& dumpNames() const { return dump_; }

  // What of the input writePicture reads: the colour for the mode "over", the passes for
  // --layers.
  KeptInput inputRead() const;

  // Writes the frame's picture in the requested mode and returns its name. A frame that the
  // effect failed is written as rendered, in every mode. `samples` holds what inputRead names.
  std::string writePicture(std::int32_t frame, const FrameSamples& samples,
                           const RenderedFrame& rendered) const;

 private:
  struct NamedOutput {
    std::string option;  // as the user wrote it: "-o", "--svg", "--dump"
    std::string path;
  };
  std::vector<NamedOutput> filesOf(std::int32_t frame) const;
  std::vector<ExtraChannel> layersOf(const FrameSamples& samples,
                                     const RenderedFrame& rendered) const;

  OutputRequest request_;
  std::vector<std::int32_t> frames_;
  OutputNames picture_;
  std::optional<OutputNames> svg_;
  std::optional<OutputNames> dump_;
};

// The extra channels of --layers: the lines' coverage (0 to 1 a pixel) and the passes the
// effect was given, named as multilayer EXR files name them.
std::vector<ExtraChannel> layerChannels(const FrameSamples& samples, std::vector<float> coverage);

}  // namespace inkhost
