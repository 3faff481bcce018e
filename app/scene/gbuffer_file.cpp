#include "scene/gbuffer_file.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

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

struct DisplayWindow {
  int x = 0, y = 0, width = 0, height = 0;
};

DisplayWindow displayWindow(const OIIO::ImageSpec& spec) {
  return {spec.full_x, spec.full_y, spec.full_width, spec.full_height};
}

// Where a channel's values go: a field of the sample or a byte of the picture pixel. The depth
// is stored as it was read until every part is in; the other values are converted on arrival.
enum class Field { depth, objectId, normalX, normalY, normalZ, red, green, blue, alpha };

struct FieldSource {
  ChannelRef channel;  // channel kOnes: 1 wherever the part has data (alpha without a channel)
  Field field;
};
constexpr int kOnes = -1;

void store(FrameSamples& frame, std::size_t i, Field field, float value) {
  PixelSample& sample = frame.samples[i];
  std::uint8_t* pixel = &frame.rgba[i * 4];
  switch (field) {
    case Field::depth:
      sample.distance = value;
      break;
    case Field::objectId:
      sample.objectId = inkridge::saturatingTrunc(value);
      break;
    case Field::normalX:
      sample.normal[0] = value;
      break;
    case Field::normalY:
      sample.normal[1] = value;
      break;
    case Field::normalZ:
      sample.normal[2] = value;
      break;
    case Field::red:
      pixel[0] = floatLinearToSrgbByte(value);
      break;
    case Field::green:
      pixel[1] = floatLinearToSrgbByte(value);
      break;
    case Field::blue:
      pixel[2] = floatLinearToSrgbByte(value);
      break;
    case Field::alpha:
      pixel[3] = unitToByte(value);
      break;
  }
}

// OpenImageIO hands an integer channel over as a fraction of its type's range when asked for
// floats (an unsigned id 3 arrives as 3 / 4294967295, which truncates to 0) and a float holds
// only 24 bits of an id anyway: such ids are read in their own type.
bool holdsIntegers(const OIIO::ImageSpec& spec, int channel) {
  switch (spec.channelformat(channel).basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8:
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16:
    case OIIO::TypeDesc::UINT32:
    case OIIO::TypeDesc::INT32:
    case OIIO::TypeDesc::UINT64:
    case OIIO::TypeDesc::INT64:
      return true;
    default:
      return false;
  }
}

// Rows ybegin to yend of channels chbegin to chend, in `format`. OpenImageIO reads scanlines
// only from scanline files: a tiled part is read whole, as one band.
bool readRows(OIIO::ImageInput& input, int subimage, int ybegin, int yend, int chbegin, int chend,
              OIIO::TypeDesc format, void* data) {
  if (input.spec().tile_width > 0) {
    return input.read_image(subimage, 0, chbegin, chend, format, data);
  }
  return input.read_scanlines(subimage, 0, ybegin, yend, 0, chbegin, chend, format, data);
}

template <class Integer>
std::int64_t integerAt(const unsigned char* bytes) {
  Integer value;
  std::memcpy(&value, bytes, sizeof value);
  return static_cast<std::int64_t>(value);
}

std::int64_t integerAt(const unsigned char* bytes, OIIO::TypeDesc::BASETYPE type) {
  switch (type) {
    case OIIO::TypeDesc::UINT8:
      return integerAt<std::uint8_t>(bytes);
    case OIIO::TypeDesc::INT8:
      return integerAt<std::int8_t>(bytes);
    case OIIO::TypeDesc::UINT16:
      return integerAt<std::uint16_t>(bytes);
    case OIIO::TypeDesc::INT16:
      return integerAt<std::int16_t>(bytes);
    case OIIO::TypeDesc::UINT32:
      return integerAt<std::uint32_t>(bytes);
    case OIIO::TypeDesc::INT32:
      return integerAt<std::int32_t>(bytes);
    case OIIO::TypeDesc::INT64:
      return integerAt<std::int64_t>(bytes);
    case OIIO::TypeDesc::UINT64: {
      std::uint64_t value;
      std::memcpy(&value, bytes, sizeof value);
      return static_cast<std::int64_t>(
          std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
    }
    default:
      return std::numeric_limits<std::int64_t>::max();  // no whole number: refused
  }
}

// The object ids of one band in the channel's own integer type (a conversion between integer
// types would rescale them too); an id beyond the 32-bit range that the effect keeps is an
// input error.
void readIntegerIds(OIIO::ImageInput& input, const std::string& path, int subimage, int channel,
                    int ybegin, int yend, std::vector<std::int32_t>& ids) {
  const OIIO::TypeDesc format = input.spec().channelformat(channel);
  std::vector<unsigned char> raw(ids.size() * format.size());
  if (!readRows(input, subimage, ybegin, yend, channel, channel + 1, format, raw.data())) {
    throw std::runtime_error(path + ": " + input.geterror());
  }
  const auto type = static_cast<OIIO::TypeDesc::BASETYPE>(format.basetype);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::int64_t id = integerAt(&raw[i * format.size()], type);
    if (id < std::numeric_limits<std::int32_t>::min() ||
        id > std::numeric_limits<std::int32_t>::max()) {
      throw std::runtime_error(path + ": the object id " + std::to_string(id) +
                               " does not fit 32 bits");
    }
    ids[i] = static_cast<std::int32_t>(id);
  }
}

// Rows decoded at once: many of the file's chunks, so that OpenEXR's threads decode them side
// by side, and few enough that the band stays small beside the frame.
constexpr int kBandRows = 128;

// Reads the wanted channels of one part band by band, each band in one call for the range of
// channels that covers them, and stores them straight into the frame.
void readPart(OIIO::ImageInput& input, const std::string& path, int subimage,
              const DisplayWindow& window, const std::vector<FieldSource>& wanted,
              FrameSamples& frame) {
  if (!input.seek_subimage(subimage, 0)) throw std::runtime_error(path + ": " + input.geterror());
  const OIIO::ImageSpec spec = input.spec();
  if (spec.depth > 1) throw std::runtime_error(path + ": volume images are not render passes");
  int idChannel = -1;  // an integer id channel, read on its own
  int first = spec.nchannels, last = -1;
  for (const FieldSource& source : wanted) {
    const int channel = source.channel.channel;
    if (channel == kOnes) continue;
    if (source.field == Field::objectId && holdsIntegers(spec, channel)) {
      idChannel = channel;
      continue;
    }
    first = std::min(first, channel);
    last = std::max(last, channel);
  }
  const int count = std::max(last - first + 1, 0);
  // The columns of the data window that lie in the display window.
  const int firstColumn = std::max(0, window.x - spec.x);
  const int endColumn = std::min(spec.width, window.x + window.width - spec.x);
  const int bandRows = spec.tile_width > 0 ? spec.height : kBandRows;
  std::vector<float> band(static_cast<std::size_t>(spec.width) * bandRows *
                          static_cast<std::size_t>(std::max(count, 1)));
  std::vector<std::int32_t> ids;
  for (int bandStart = 0; bandStart < spec.height; bandStart += bandRows) {
    const int bandEnd = std::min(bandStart + bandRows, spec.height);
    if (count > 0 && !readRows(input, subimage, spec.y + bandStart, spec.y + bandEnd, first,
                               last + 1, OIIO::TypeDesc::FLOAT, band.data())) {
      throw std::runtime_error(path + ": " + input.geterror());
    }
    if (idChannel >= 0) {
      ids.resize(static_cast<std::size_t>(spec.width) * (bandEnd - bandStart));
      readIntegerIds(input, path, subimage, idChannel, spec.y + bandStart, spec.y + bandEnd, ids);
    }
    for (int row = bandStart; row < bandEnd; ++row) {
      const int y = spec.y + row - window.y;
      if (y < 0 || y >= window.height) continue;
      for (int column = firstColumn; column < endColumn; ++column) {
        const float* values =
            &band[(static_cast<std::size_t>(row - bandStart) * spec.width + column) * count];
        const std::size_t target =
            static_cast<std::size_t>(y) * window.width + (spec.x + column - window.x);
        for (const FieldSource& source : wanted) {
          const int channel = source.channel.channel;
          if (channel == idChannel && channel >= 0) {
            frame.samples[target].objectId =
                ids[static_cast<std::size_t>(row - bandStart) * spec.width + column];
          } else {
            store(frame, target, source.field, channel == kOnes ? 1.0f : values[channel - first]);
          }
        }
      }
    }
  }
}

// Once every part is in: a pixel is a surface where its stored depth is finite and below the
// background's, and everything else about a background pixel is 0.
void settleDepths(FrameSamples& frame, double depthScale) {
  for (PixelSample& sample : frame.samples) {
    const float z = sample.distance;
    if (std::isfinite(z) && z < kBackgroundDepth) {
      sample.hit = true;
      sample.distance = static_cast<float>(static_cast<double>(z) * depthScale);
    } else {
      sample = PixelSample{};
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

  std::vector<FieldSource> sources{
      {channels.depth, Field::depth},       {channels.objectId, Field::objectId},
      {channels.normal[0], Field::normalX}, {channels.normal[1], Field::normalY},
      {channels.normal[2], Field::normalZ}, {channels.colour[0], Field::red},
      {channels.colour[1], Field::green},   {channels.colour[2], Field::blue}};
  ChannelRef alphaSource = channels.colour[0];
  if (channels.alpha) {
    alphaSource = *channels.alpha;
  } else {
    alphaSource.channel = kOnes;
  }
  sources.push_back({alphaSource, Field::alpha});

  // Outside a part's data window there is no surface and no picture.
  const std::size_t pixels = static_cast<std::size_t>(window.width) * window.height;
  FrameSamples frame;
  frame.width = window.width;
  frame.height = window.height;
  PixelSample outside;
  outside.distance = std::numeric_limits<float>::infinity();
  frame.samples.assign(pixels, outside);
  frame.rgba.assign(pixels * 4, 0);

  std::vector<int> parts;
  for (const FieldSource& source : sources) {
    if (std::find(parts.begin(), parts.end(), source.channel.subimage) == parts.end())
      parts.push_back(source.channel.subimage);
  }
  for (int part : parts) {
    std::vector<FieldSource> wanted;
    for (const FieldSource& source : sources) {
      if (source.channel.subimage == part) wanted.push_back(source);
    }
    readPart(*input, path, part, window, wanted, frame);
  }
  settleDepths(frame, depthScale);
  return frame;
}

void setConcurrentReads(std::size_t readers) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = readers <= 1 ? std::min<std::size_t>(4, cores) : cores / 2;
  // OpenImageIO's -1: no thread pool, every file decoded on the thread that reads it.
  OIIO::attribute("exr_threads", threads >= 2 ? static_cast<int>(threads) : -1);
}

}  // namespace inkhost
