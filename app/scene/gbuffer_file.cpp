#include "scene/gbuffer_file.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "frame/saturating_trunc.h"
#include "scene/exr_header_check.h"
#include "scene/gbuffer_channels.h"
#include "scene/ordered_bands.h"
#include "scene/pixel_conversion.h"

namespace inkhost {
namespace {

constexpr float kBackgroundDepth = 1.0e9f;

std::unique_ptr<OIIO::ImageInput> openInput(const std::string& path) {
  // The bands are decoded side by side on threads of their own, each of its own open file:
  // OpenEXR's thread pool would only add line buffers to every open file.
  [[maybe_unused]] static const bool noPool = OIIO::attribute("exr_threads", -1);
  // Only the reader that the file's extension names: asked by the file's path, OpenImageIO
  // tries every other format's reader on a file that its own reader does not take, and some of
  // those end the program on damaged input.
  const std::string extension = std::filesystem::path(path).extension().string();
  auto input = OIIO::ImageInput::create(extension.empty() ? path : extension.substr(1), false);
  OIIO::ImageSpec spec;
  if (!input) {
    OIIO::geterror();  // names the extension as if it were a file
    throw std::runtime_error(path + (extension.empty()
                                         ? ": not an image file that the program reads"
                                         : ": no image format that the program reads has files "
                                           "ending in " +
                                               extension));
  }
  if (std::string_view(input->format_name()) == "openexr") checkExrHeaders(path);
  if (!input->open(path, spec)) {
    std::string reason = input->geterror();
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

// The threads that decode one file, set for the program by setConcurrentReads.
std::atomic<int> decodingThreads{1};

// The rows of the bands decoded at once, spread over the decoding threads: each call into
// OpenImageIO costs about as much as decoding a few rows, so that a lone thread reads bands of
// many rows, and a band of the frame stays small beside the frame. A band holds whole chunks.
constexpr int kRowsInFlight = 128;

// The rows that a part stores together, so that a band of them decodes each chunk once: a tile's
// height, or the scanlines that the part's compression packs into one chunk.
int chunkRows(const OIIO::ImageSpec& spec) {
  if (spec.tile_width > 0) return std::max(spec.tile_height, 1);
  std::string compression = spec.get_string_attribute("compression");
  compression = compression.substr(0, compression.find(':'));  // without a level ("dwaa:45")
  if (compression == "zip") return 16;
  if (compression == "piz" || compression == "pxr24" || compression == "b44" ||
      compression == "b44a" || compression == "dwaa") {
    return 32;
  }
  if (compression == "dwab") return 256;
  return 1;  // none, rle and zips
}

// How one part is read: the channels wanted from it, the one range of channels that covers them
// as the file stores them, and an integer id channel among them, taken in its own type.
struct PartReading {
  int subimage = 0;
  OIIO::ImageSpec spec;
  std::vector<FieldSource> wanted;
  int first = 0;
  int count = 0;                     // channels from `first` on
  std::size_t pixelBytes = 0;        // of those channels as stored
  std::vector<std::size_t> offsets;  // of each of them in a stored pixel
  int idChannel = -1;                // an integer id channel, or -1
  int firstColumn = 0;               // the columns of the data window in the display window
  int endColumn = 0;
};

PartReading preparePart(OIIO::ImageInput& input, const std::string& path, int subimage,
                        const DisplayWindow& window, std::vector<FieldSource> wanted) {
  if (!input.seek_subimage(subimage, 0)) throw std::runtime_error(path + ": " + input.geterror());
  PartReading part;
  part.subimage = subimage;
  part.spec = input.spec();
  if (part.spec.depth > 1) throw std::runtime_error(path + ": volume images are not render passes");
  // Checked before the file was opened too, as OpenEXR's core library parses the headers; its
  // C++ reader here can take the same damaged header differently (a file the core library saw
  // as 64x64 pixels opened as rows of 16 million).
  const std::string beyond =
      dataWindowFault(subimage, {part.spec.width, part.spec.height}, {window.width, window.height});
  if (!beyond.empty()) throw std::runtime_error(path + ": the file is damaged: " + beyond);
  int first = part.spec.nchannels, last = -1;
  for (const FieldSource& source : wanted) {
    const int channel = source.channel.channel;
    if (channel == kOnes) continue;
    if (source.field == Field::objectId && holdsIntegers(part.spec, channel)) {
      part.idChannel = channel;
    }
    first = std::min(first, channel);
    last = std::max(last, channel);
  }
  part.first = first;
  part.count = std::max(last - first + 1, 0);
  for (int c = first; c <= last; ++c) {
    part.offsets.push_back(part.pixelBytes);
    part.pixelBytes += part.spec.channelformat(c).size();
  }
  part.wanted = std::move(wanted);
  part.firstColumn = std::max(0, window.x - part.spec.x);
  part.endColumn = std::min(part.spec.width, window.x + window.width - part.spec.x);
  return part;
}

// Rows [ybegin, yend) of the part in file coordinates, widened to whole chunks, so that no chunk
// is decoded for two bands (and OpenImageIO reads tiles only whole).
struct RowSpan {
  int ybegin = 0;
  int yend = 0;
};

RowSpan decodedRows(const OIIO::ImageSpec& spec, int ybegin, int yend) {
  ybegin = std::max(ybegin, spec.y);
  yend = std::min(yend, spec.y + spec.height);
  if (ybegin >= yend) return {ybegin, yend};
  const int chunk = chunkRows(spec);
  const int firstChunk = (ybegin - spec.y) / chunk;
  const int endChunk = (yend - spec.y + chunk - 1) / chunk;
  return {spec.y + firstChunk * chunk, std::min(spec.y + endChunk * chunk, spec.y + spec.height)};
}

// The part's channels [chbegin, chend) of some rows as the file stores them, pixel after pixel:
// straight from the decoder in a scanline part, without OpenImageIO's buffer of many rows; a
// tiled part's tiles are laid out as rows by OpenImageIO.
bool readStoredRows(OIIO::ImageInput& input, const OIIO::ImageSpec& spec, int subimage,
                    RowSpan rows, int chbegin, int chend, void* data) {
  if (spec.tile_width > 0) {
    return input.read_tiles(subimage, 0, spec.x, spec.x + spec.width, rows.ybegin, rows.yend,
                            spec.z, spec.z + std::max(spec.depth, 1), chbegin, chend,
                            OIIO::TypeDesc::UNKNOWN, data);
  }
  return input.read_native_scanlines(subimage, 0, rows.ybegin, rows.yend, spec.z, chbegin, chend,
                                     data);
}

// The object ids of `pixels` stored pixels in the channel's own integer type (a conversion
// between integer types would rescale them too); an id beyond the 32-bit range that the effect
// keeps is an input error.
void integerIds(const std::string& path, const PartReading& part, const unsigned char* stored,
                std::size_t pixels, std::vector<std::int32_t>& ids) {
  const OIIO::TypeDesc format = part.spec.channelformat(part.idChannel);
  const auto type = static_cast<OIIO::TypeDesc::BASETYPE>(format.basetype);
  const std::size_t offset = part.offsets[static_cast<std::size_t>(part.idChannel - part.first)];
  ids.resize(pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::int64_t id = integerAt(stored + i * part.pixelBytes + offset, type);
    if (id < std::numeric_limits<std::int32_t>::min() ||
        id > std::numeric_limits<std::int32_t>::max()) {
      throw std::runtime_error(path + ": the object id " + std::to_string(id) +
                               " does not fit 32 bits");
    }
    ids[i] = static_cast<std::int32_t>(id);
  }
}

// The stored pixels' channels as floats, `part.count` a pixel, as OpenImageIO converts them.
void floatValues(const PartReading& part, const unsigned char* stored, std::size_t pixels,
                 std::vector<float>& values) {
  values.resize(pixels * static_cast<std::size_t>(part.count));
  const auto floatStride = static_cast<OIIO::stride_t>(part.count * sizeof(float));
  const auto storedStride = static_cast<OIIO::stride_t>(part.pixelBytes);
  for (int c = 0; c < part.count; ++c) {
    OIIO::convert_image(
        1, static_cast<int>(pixels), 1, 1, stored + part.offsets[static_cast<std::size_t>(c)],
        part.spec.channelformat(part.first + c), storedStride, OIIO::AutoStride, OIIO::AutoStride,
        values.data() + c, OIIO::TypeDesc::FLOAT, floatStride, OIIO::AutoStride, OIIO::AutoStride);
  }
}

// One band of the picture, rows [firstRow, firstRow + rowCount) of the display window, as the
// parts fill it in.
struct Band {
  int firstRow = 0;
  int rowCount = 0;
  std::vector<PixelSample> samples;
  std::vector<std::uint8_t> rgba;
  // What the parts' rows are decoded into, kept from band to band.
  std::vector<unsigned char> stored;
  std::vector<float> values;
  std::vector<std::int32_t> ids;
};

// Stores one channel's values of a row into the band's row: `values` holds `count` floats a
// pixel, from the channel's own on.
void storeRow(Field field, const float* values, std::size_t count, std::size_t pixels,
              PixelSample* samples, std::uint8_t* rgba) {
  const auto each = [&](auto&& storeOne) {
    for (std::size_t i = 0; i < pixels; ++i) storeOne(values[i * count], samples[i], rgba + i * 4);
  };
  switch (field) {
    case Field::depth:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.distance = v; });
    case Field::objectId:
      return each([](float v, PixelSample& sample, std::uint8_t*) {
        sample.objectId = inkridge::saturatingTrunc(v);
      });
    case Field::normalX:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[0] = v; });
    case Field::normalY:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[1] = v; });
    case Field::normalZ:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[2] = v; });
    case Field::red:
      return each(
          [](float v, PixelSample&, std::uint8_t* pixel) { pixel[0] = floatLinearToSrgbByte(v); });
    case Field::green:
      return each(
          [](float v, PixelSample&, std::uint8_t* pixel) { pixel[1] = floatLinearToSrgbByte(v); });
    case Field::blue:
      return each(
          [](float v, PixelSample&, std::uint8_t* pixel) { pixel[2] = floatLinearToSrgbByte(v); });
    case Field::alpha:
      return each([](float v, PixelSample&, std::uint8_t* pixel) { pixel[3] = unitToByte(v); });
  }
}

// Decodes the part's rows that fall in the band, each chunk once, and stores the wanted
// channels straight into the band.
void readPartBand(OIIO::ImageInput& input, const std::string& path, const PartReading& part,
                  const DisplayWindow& window, Band& band) {
  const OIIO::ImageSpec& spec = part.spec;
  const RowSpan rows =
      decodedRows(spec, window.y + band.firstRow, window.y + band.firstRow + band.rowCount);
  if (rows.ybegin >= rows.yend) return;
  const auto width = static_cast<std::size_t>(spec.width);
  const auto rowCount = static_cast<std::size_t>(rows.yend - rows.ybegin);
  if (part.count > 0) {
    band.stored.resize(width * rowCount * part.pixelBytes);
    if (!readStoredRows(input, spec, part.subimage, rows, part.first, part.first + part.count,
                        band.stored.data())) {
      throw std::runtime_error(path + ": " + input.geterror());
    }
    floatValues(part, band.stored.data(), width * rowCount, band.values);
    if (part.idChannel >= 0) integerIds(path, part, band.stored.data(), width * rowCount, band.ids);
  }
  static const float kOne = 1.0f;
  if (part.endColumn <= part.firstColumn) return;
  const auto pixels = static_cast<std::size_t>(part.endColumn - part.firstColumn);
  for (int fileY = rows.ybegin; fileY < rows.yend; ++fileY) {
    const int row = fileY - window.y - band.firstRow;
    if (row < 0 || row >= band.rowCount) continue;
    const std::size_t decodedRow = static_cast<std::size_t>(fileY - rows.ybegin) * width;
    const std::size_t target =
        static_cast<std::size_t>(row) * window.width + (spec.x + part.firstColumn - window.x);
    PixelSample* samples = &band.samples[target];
    for (const FieldSource& source : part.wanted) {
      const int channel = source.channel.channel;
      if (channel == part.idChannel && channel >= 0) {
        const std::int32_t* ids = &band.ids[decodedRow + part.firstColumn];
        for (std::size_t i = 0; i < pixels; ++i) samples[i].objectId = ids[i];
      } else if (channel == kOnes) {
        storeRow(source.field, &kOne, 0, pixels, samples, &band.rgba[target * 4]);
      } else {
        const float* values = band.values.data() + (decodedRow + part.firstColumn) * part.count +
                              (channel - part.first);
        storeRow(source.field, values, static_cast<std::size_t>(part.count), pixels, samples,
                 &band.rgba[target * 4]);
      }
    }
  }
}

// Once every part is in: a pixel is a surface where its stored depth is finite and below the
// background's, and everything else about a background pixel is 0.
void settleDepths(std::vector<PixelSample>& samples, double depthScale) {
  for (PixelSample& sample : samples) {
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

// Where each value of a frame comes from: every field from its channel, alpha 1 where the
// colour has no alpha channel.
std::vector<FieldSource> fieldSources(const GBufferChannels& channels) {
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
  return sources;
}

// The parts that hold the wanted channels, each with the channels wanted from it.
std::vector<PartReading> prepareParts(OIIO::ImageInput& input, const std::string& path,
                                      const DisplayWindow& window,
                                      const GBufferChannels& channels) {
  const std::vector<FieldSource> sources = fieldSources(channels);
  std::vector<PartReading> parts;
  for (const FieldSource& source : sources) {
    const int subimage = source.channel.subimage;
    if (std::any_of(parts.begin(), parts.end(),
                    [subimage](const PartReading& p) { return p.subimage == subimage; })) {
      continue;
    }
    std::vector<FieldSource> wanted;
    for (const FieldSource& other : sources) {
      if (other.channel.subimage == subimage) wanted.push_back(other);
    }
    parts.push_back(preparePart(input, path, subimage, window, std::move(wanted)));
  }
  return parts;
}

int largestChunkRows(const std::vector<PartReading>& parts) {
  int rows = 1;
  for (const PartReading& part : parts) rows = std::max(rows, chunkRows(part.spec));
  return rows;
}

// What one decoding thread works with: its own open file (OpenImageIO reads one file on one
// thread at a time), the first lane the file's own, and its band.
struct DecodingLane {
  OIIO::ImageInput* input = nullptr;
  std::unique_ptr<OIIO::ImageInput> opened;
  Band band;
};

}  // namespace

struct GBufferFile::Reading {
  std::string path;
  std::unique_ptr<OIIO::ImageInput> input;
  DisplayWindow window;
  GBufferChannels channels;
};

GBufferFile::GBufferFile(const std::string& path) : reading_(std::make_unique<Reading>()) {
  reading_->path = path;
  reading_->input = openInput(path);
  reading_->window = displayWindow(reading_->input->spec());
  checkSize(path, reading_->window);
  reading_->channels = findChannels(*reading_->input, path);
}

GBufferFile::~GBufferFile() = default;

PictureSize GBufferFile::size() const { return {reading_->window.width, reading_->window.height}; }

void GBufferFile::read(double depthScale, FrameRows& rows) {
  const std::string& path = reading_->path;
  const DisplayWindow& window = reading_->window;
  const std::vector<PartReading> parts =
      prepareParts(*reading_->input, path, window, reading_->channels);
  const int threads = decodingThreads.load();
  const int chunk = largestChunkRows(parts);
  const int bandRows = std::max(chunk, (kRowsInFlight / threads + chunk - 1) / chunk * chunk);
  const auto bands = static_cast<std::size_t>((window.height + bandRows - 1) / bandRows);
  // Chunks of many rows (DWAB's 256) are decoded by fewer threads, so that the bands in flight
  // stay about as small.
  const int lanesForRows = std::max(1, 2 * kRowsInFlight / bandRows);
  std::vector<DecodingLane> lanes(std::min<std::size_t>(std::min(threads, lanesForRows), bands));
  lanes.front().input = reading_->input.get();

  // Outside a part's data window there is no surface and no picture.
  PixelSample outside;
  outside.distance = std::numeric_limits<float>::infinity();
  const auto decode = [&](DecodingLane& lane, std::size_t index) {
    if (lane.input == nullptr) {
      lane.opened = openInput(path);
      lane.input = lane.opened.get();
    }
    lane.input->threads(1);  // the lanes are the threads
    Band& band = lane.band;
    band.firstRow = static_cast<int>(index) * bandRows;
    band.rowCount = std::min(bandRows, window.height - band.firstRow);
    const std::size_t pixels = static_cast<std::size_t>(window.width) * band.rowCount;
    band.samples.assign(pixels, outside);
    band.rgba.assign(pixels * 4, 0);
    for (const PartReading& part : parts) readPartBand(*lane.input, path, part, window, band);
    settleDepths(band.samples, depthScale);
  };
  const auto deliver = [&rows](DecodingLane& lane, std::size_t) {
    rows.rows(lane.band.firstRow, lane.band.samples, lane.band.rgba);
  };
  makeBandsInOrder(lanes, bands, decode, deliver);
}

PictureSize inspectGBufferFile(const std::string& path) { return GBufferFile(path).size(); }

FrameSamples readGBufferFile(const std::string& path, double depthScale) {
  GBufferFile file(path);
  const PictureSize size = file.size();
  FrameCollector collector(size.width, size.height);
  file.read(depthScale, collector);
  return std::move(collector.frame());
}

void setConcurrentReads(std::size_t readers) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  readers = std::max<std::size_t>(readers, 1);
  // A lone reader's file is decoded by 8 threads, a band each, as fast as by more. The readers
  // of a parallel render share the cores, rounded up: the jobs do not all read at once.
  decodingThreads.store(
      static_cast<int>(std::clamp<std::size_t>((cores + readers - 1) / readers, 1, 8)));
}

}  // namespace inkhost
