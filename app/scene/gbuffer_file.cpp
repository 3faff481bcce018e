#include "scene/gbuffer_file.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "frame/saturating_trunc.h"
#include "scene/gbuffer_channels.h"
#include "scene/pixel_conversion.h"

namespace inkhost {
namespace {

constexpr float kBackgroundDepth = 1.0e9f;

std::unique_ptr<OIIO::ImageInput> openInput(const std::string& path) {
  auto input = OIIO::ImageInput::open(path);
  if (!input) {
    std::string reason = OIIO::geterror();
    if (reason.empty()) reason = "cannot be read";
    throw std::runtime_error(path + ": " + reason);
  }
  return input;
}

std::vector<ChannelRef> listChannels(OIIO::ImageInput& input) {
  std::vector<ChannelRef> channels;
  for (int subimage = 0; input.seek_subimage(subimage, 0); ++subimage) {
    const OIIO::ImageSpec& spec = input.spec();
    for (int c = 0; c < spec.nchannels; ++c) {
      channels.push_back({subimage, c, spec.channel_name(c)});
    }
  }
  return channels;
}

// One channel over the picture's display window, one float per pixel.
using ChannelPlane = std::vector<float>;

struct DisplayWindow {
  int x = 0, y = 0, width = 0, height = 0;
};

DisplayWindow displayWindow(const OIIO::ImageSpec& spec) {
  return {spec.full_x, spec.full_y, spec.full_width, spec.full_height};
}

// Reads the channels `wanted` of one part in a single pass over the file and scatters them
// into their planes.
// A plane filled from a channel of a part, or with ones wherever the part has data (the alpha
// of files without an alpha channel).
struct PlaneFill {
  int channel;  // kOnes: no channel
  ChannelPlane* plane;
};
constexpr int kOnes = -1;

void readPart(OIIO::ImageInput& input, const std::string& path, int subimage,
              const DisplayWindow& window, const std::vector<PlaneFill>& wanted) {
  if (!input.seek_subimage(subimage, 0)) throw std::runtime_error(path + ": " + input.geterror());
  const OIIO::ImageSpec spec = input.spec();
  if (spec.depth > 1) throw std::runtime_error(path + ": volume images are not render passes");
  int first = spec.nchannels, last = -1;
  for (const PlaneFill& fill : wanted) {
    if (fill.channel == kOnes) continue;
    first = std::min(first, fill.channel);
    last = std::max(last, fill.channel);
  }
  const int count = last - first + 1;
  std::vector<float> data(static_cast<std::size_t>(spec.width) * spec.height * count);
  if (!input.read_image(subimage, 0, first, last + 1, OIIO::TypeDesc::FLOAT, data.data())) {
    throw std::runtime_error(path + ": " + input.geterror());
  }
  for (int row = 0; row < spec.height; ++row) {
    const int y = spec.y + row - window.y;
    if (y < 0 || y >= window.height) continue;
    for (int column = 0; column < spec.width; ++column) {
      const int x = spec.x + column - window.x;
      if (x < 0 || x >= window.width) continue;
      const std::size_t source = (static_cast<std::size_t>(row) * spec.width + column) * count;
      const std::size_t target = static_cast<std::size_t>(y) * window.width + x;
      for (const PlaneFill& fill : wanted) {
        (*fill.plane)[target] =
            fill.channel == kOnes ? 1.0f : data[source + (fill.channel - first)];
      }
    }
  }
}

void checkSize(const std::string& path, const DisplayWindow& window) {
  if (window.width <= 0 || window.height <= 0) {
    throw std::runtime_error(path + ": the picture is empty");
  }
}

GBufferChannels findChannels(OIIO::ImageInput& input, const std::string& path) {
  try {
    return findGBufferChannels(listChannels(input));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
}

}  // namespace

PictureSize inspectGBufferFile(const std::string& path) {
  auto input = openInput(path);
  const DisplayWindow window = displayWindow(input->spec());
  checkSize(path, window);
  findChannels(*input, path);
  return {window.width, window.height};
}

FrameSamples readGBufferFile(const std::string& path, double depthScale) {
  auto input = openInput(path);
  const DisplayWindow window = displayWindow(input->spec());
  checkSize(path, window);
  const GBufferChannels channels = findChannels(*input, path);

  // Outside a part's data window there is no surface and no picture.
  const std::size_t pixels = static_cast<std::size_t>(window.width) * window.height;
  ChannelPlane depth(pixels, std::numeric_limits<float>::infinity()), objectId(pixels, 0),
      alpha(pixels, 0);
  std::vector<ChannelPlane> normal(3, ChannelPlane(pixels, 0));
  std::vector<ChannelPlane> colour(3, ChannelPlane(pixels, 0));
  std::vector<std::pair<ChannelRef, ChannelPlane*>> planes{{channels.depth, &depth},
                                                           {channels.objectId, &objectId}};
  for (int c = 0; c < 3; ++c) {
    planes.push_back({channels.normal[c], &normal[c]});
    planes.push_back({channels.colour[c], &colour[c]});
  }
  ChannelRef alphaSource = channels.colour[0];
  if (channels.alpha) {
    alphaSource = *channels.alpha;
  } else {
    alphaSource.channel = kOnes;
  }
  planes.push_back({alphaSource, &alpha});

  std::vector<int> parts;
  for (const auto& [ref, plane] : planes) {
    if (std::find(parts.begin(), parts.end(), ref.subimage) == parts.end())
      parts.push_back(ref.subimage);
  }
  for (int part : parts) {
    std::vector<PlaneFill> wanted;
    for (const auto& [ref, plane] : planes) {
      if (ref.subimage == part) wanted.push_back({ref.channel, plane});
    }
    readPart(*input, path, part, window, wanted);
  }

  FrameSamples frame;
  frame.width = window.width;
  frame.height = window.height;
  frame.samples.resize(pixels);
  frame.rgba.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    const float z = depth[i];
    PixelSample& sample = frame.samples[i];
    if (std::isfinite(z) && z < kBackgroundDepth) {
      sample.hit = true;
      sample.objectId = inkridge::saturatingTrunc(objectId[i]);
      sample.distance = static_cast<float>(static_cast<double>(z) * depthScale);
      for (int c = 0; c < 3; ++c) sample.normal[c] = normal[c][i];
    }
    for (int c = 0; c < 3; ++c) frame.rgba[i * 4 + c] = linearToSrgbByte(colour[c][i]);
    frame.rgba[i * 4 + 3] = unitToByte(alpha[i]);
  }
  return frame;
}

}  // namespace inkhost
