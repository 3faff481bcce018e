#include "gbuffer/gbuffer_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "frame/saturating_trunc.h"
#include "gbuffer/cryptomatte_layers.h"
#include "gbuffer/cryptomatte_numbering.h"
#include "gbuffer/exr_file.h"
#include "gbuffer/exr_zip_inflation.h"
#include "gbuffer/gbuffer_channels.h"
#include "gbuffer/ordered_bands.h"
#include "gbuffer/pixel_conversion.h"
#include "process/reading_threads.h"

namespace inkhost {
namespace {

constexpr float kBackgroundDepth = 1.0e9f;

struct Window {
  int x = 0, y = 0, width = 0, height = 0;
};

Window windowOf(const exr_attr_box2i_t& box) {
  return {box.min.x, box.min.y, box.max.x - box.min.x + 1, box.max.y - box.min.y + 1};
}

const exr_attr_chlist_t& channelList(const ExrFile& file, int part) {
  const exr_attr_chlist_t* channels = nullptr;
  const exr_result_t result = exr_get_channels(file.context(), part, &channels);
  if (result != EXR_ERR_SUCCESS || channels == nullptr) file.damaged(result);
  return *channels;
}

std::vector<ChannelRef> listChannels(const ExrFile& file) {
  std::vector<ChannelRef> channels;
  for (int part = 0; part < file.partCount(); ++part) {
    const exr_attr_chlist_t& list = channelList(file, part);
    for (int c = 0; c < list.num_channels; ++c) {
      channels.push_back({part, c,
                          std::string(list.entries[c].name.str,
                                      static_cast<std::size_t>(list.entries[c].name.length))});
    }
  }
  return channels;
}

// Where a channel's values go: a field of the sample, a byte of the picture pixel, or the
// numbers of a Cryptomatte layer's ids. The depth is stored as it was read until every part is
// in; the other values are converted on arrival.
enum class Field {
  depth,
  objectId,
  materialId,
  objectNumber,
  materialNumber,
  normalX,
  normalY,
  normalZ,
  red,
  green,
  blue,
  alpha
};

struct FieldSource {
  ChannelRef channel;  // channel kOnes: 1 wherever the part has data (alpha without a channel)
  Field field;
  const CryptomatteNumbering* numbering = nullptr;  // for objectNumber and materialNumber
};
constexpr int kOnes = -1;

// The rows of the bands decoded at once, spread over the decoding threads: a lone thread reads
// bands of many rows, and a band of the frame stays small beside the frame. A band holds whole
// chunks.
constexpr int kRowsInFlight = 128;

// How one part is read: where its pixels lie, how they are stored, and the channels wanted
// from it. An id channel of whole numbers is taken in its own type: a float holds only 24 bits
// of an id.
struct PartReading {
  int part = 0;
  Window data;
  bool tiled = false;
  int chunkWidth = 0;  // a tile's size, or the data window's width and the scanlines a chunk packs
  int chunkRows = 1;
  std::vector<FieldSource> wanted;
  std::vector<int> slotOfChannel;  // per channel of the part: its plane in a decoded chunk, or -1
  int planes = 0;
  int idChannel = -1;   // an id channel of whole numbers, decoded beside the planes, or -1
  int firstColumn = 0;  // the columns of the data window in the display window
  int endColumn = 0;
};

// Stores the part's chunking: a tile's size, or the scanlines that its compression packs into
// one chunk.
void readChunking(const ExrFile& file, PartReading& part) {
  exr_storage_t storage{};
  exr_get_storage(file.context(), part.part, &storage);
  if (storage == EXR_STORAGE_DEEP_SCANLINE || storage == EXR_STORAGE_DEEP_TILED) {
    throw std::runtime_error(file.path() + ": deep images are not render passes");
  }
  part.tiled = storage == EXR_STORAGE_TILED;
  exr_result_t result = EXR_ERR_SUCCESS;
  if (part.tiled) {
    std::uint32_t width = 0, height = 0;
    result = exr_get_tile_descriptor(file.context(), part.part, &width, &height, nullptr, nullptr);
    part.chunkWidth = static_cast<int>(width);
    part.chunkRows = static_cast<int>(height);
  } else {
    std::int32_t rows = 0;
    result = exr_get_scanlines_per_chunk(file.context(), part.part, &rows);
    part.chunkWidth = part.data.width;
    part.chunkRows = rows;
  }
  if (result != EXR_ERR_SUCCESS || part.chunkWidth <= 0 || part.chunkRows <= 0) {
    file.damaged(result);
  }
}

PartReading preparePart(const ExrFile& file, int index, const Window& window,
                        std::vector<FieldSource> wanted) {
  PartReading part;
  part.part = index;
  part.data = windowOf(file.dataWindow(index));
  readChunking(file, part);
  const exr_attr_chlist_t& list = channelList(file, index);
  part.slotOfChannel.assign(static_cast<std::size_t>(list.num_channels), -1);
  for (const FieldSource& source : wanted) {
    const int channel = source.channel.channel;
    if (channel == kOnes) continue;
    const exr_attr_chlist_entry_t& entry = list.entries[channel];
    if (entry.x_sampling != 1 || entry.y_sampling != 1) {
      throw std::runtime_error(file.path() + ": the channel " + source.channel.name +
                               " is subsampled, which render passes never are");
    }
    if (source.numbering != nullptr && entry.pixel_type != EXR_PIXEL_FLOAT) {
      throw std::runtime_error(file.path() + ": the Cryptomatte channel " + source.channel.name +
                               " is not 32-bit float, which its ids are");
    }
    if (source.field == Field::objectId && entry.pixel_type == EXR_PIXEL_UINT) {
      part.idChannel = channel;
    } else if (part.slotOfChannel[static_cast<std::size_t>(channel)] < 0) {
      part.slotOfChannel[static_cast<std::size_t>(channel)] = part.planes++;
    }
  }
  part.wanted = std::move(wanted);
  part.firstColumn = std::max(0, window.x - part.data.x);
  part.endColumn = std::min(part.data.width, window.x + window.width - part.data.x);
  return part;
}

// One part's chunks decoded, one after another, into planes of floats, one per wanted channel,
// and whole-number ids; the decoder is set up on the first chunk and kept for the others.
class ChunkDecoder {
 public:
  ChunkDecoder(const ExrFile& file, const PartReading& part) : file_(file), part_(part) {
    if (zipCompressed(file.context(), part.part)) inflater_ = std::make_unique<ZipChunkInflater>();
  }
  // Also frees what a set-up that failed half-way holds.
  ~ChunkDecoder() { exr_decoding_destroy(file_.context(), &pipeline_); }
  ChunkDecoder(const ChunkDecoder&) = delete;
  ChunkDecoder& operator=(const ChunkDecoder&) = delete;

  void decode(const exr_chunk_info_t& chunk) {
    const exr_result_t started =
        started_ ? exr_decoding_update(file_.context(), part_.part, &chunk, &pipeline_)
                 : exr_decoding_initialize(file_.context(), part_.part, &chunk, &pipeline_);
    if (started != EXR_ERR_SUCCESS) file_.damaged(started);
    started_ = true;  // the next chunk updates the set-up
    pixels_ = static_cast<std::size_t>(chunk.width) * static_cast<std::size_t>(chunk.height);
    planes_.resize(pixels_ * static_cast<std::size_t>(part_.planes));
    if (part_.idChannel >= 0) ids_.resize(pixels_);
    for (int c = 0; c < pipeline_.channel_count; ++c) aim(pipeline_.channels[c], c, chunk.width);
    exr_result_t result =
        exr_decoding_choose_default_routines(file_.context(), part_.part, &pipeline_);
    if (inflater_) inflater_->takeOver(pipeline_);
    if (result == EXR_ERR_SUCCESS)
      result = exr_decoding_run(file_.context(), part_.part, &pipeline_);
    if (result != EXR_ERR_SUCCESS) file_.damaged(result);
  }

  const float* plane(int channel) const {
    const auto slot =
        static_cast<std::size_t>(part_.slotOfChannel[static_cast<std::size_t>(channel)]);
    return planes_.data() + slot * pixels_;
  }
  const std::uint32_t* ids() const { return ids_.data(); }

 private:
  // Points the channel at its plane, or leaves it undecoded.
  void aim(exr_coding_channel_info_t& channel, int index, int width) {
    channel.decode_to_ptr = nullptr;
    const int slot = part_.slotOfChannel[static_cast<std::size_t>(index)];
    if (index == part_.idChannel) {
      channel.decode_to_ptr = reinterpret_cast<std::uint8_t*>(ids_.data());
      channel.user_data_type = EXR_PIXEL_UINT;
    } else if (slot >= 0) {
      channel.decode_to_ptr = reinterpret_cast<std::uint8_t*>(
          planes_.data() + static_cast<std::size_t>(slot) * pixels_);
      channel.user_data_type = EXR_PIXEL_FLOAT;
    } else {
      return;
    }
    channel.user_bytes_per_element = 4;
    channel.user_pixel_stride = 4;
    channel.user_line_stride = 4 * width;
  }

  const ExrFile& file_;
  const PartReading& part_;
  exr_decode_pipeline_t pipeline_{};  // all zero, as the library's initializer makes it
  bool started_ = false;
  std::unique_ptr<ZipChunkInflater> inflater_;  // for ZIP and ZIPS chunks
  std::size_t pixels_ = 0;                      // of the chunk last decoded
  std::vector<float> planes_;
  std::vector<std::uint32_t> ids_;
};

// One band of the picture, rows [firstRow, firstRow + rowCount) of the display window, as the
// parts fill it in.
struct Band {
  int firstRow = 0;
  int rowCount = 0;
  std::vector<PixelSample> samples;
  std::vector<std::uint8_t> rgba;
  // The numbers of the Cryptomatte layers' ids, per pixel; empty without such a layer.
  std::vector<std::int32_t> objectNumbers;
  std::vector<std::int32_t> materialNumbers;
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
    case Field::materialId:
      return each([](float v, PixelSample& sample, std::uint8_t*) {
        sample.materialId = inkridge::saturatingTrunc(v);
      });
    case Field::objectNumber:
    case Field::materialNumber:
      return;  // storeNumbers
    case Field::normalX:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[0] = v; });
    case Field::normalY:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[1] = v; });
    case Field::normalZ:
      return each([](float v, PixelSample& sample, std::uint8_t*) { sample.normal[2] = v; });
    case Field::red:
      return floatsLinearToSrgbBytes(values, count, pixels, rgba, 4);
    case Field::green:
      return floatsLinearToSrgbBytes(values, count, pixels, rgba + 1, 4);
    case Field::blue:
      return floatsLinearToSrgbBytes(values, count, pixels, rgba + 2, 4);
    case Field::alpha:
      return each([](float v, PixelSample&, std::uint8_t* pixel) { pixel[3] = unitToByte(v); });
  }
}

// The object ids of a row of a chunk as the whole numbers they are; an id beyond the 32-bit
// range that the effect keeps is an input error.
void storeIds(const std::string& path, const std::uint32_t* ids, std::size_t pixels,
              PixelSample* samples) {
  for (std::size_t i = 0; i < pixels; ++i) {
    if (ids[i] > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
      throw std::runtime_error(path + ": the object id " + std::to_string(ids[i]) +
                               " does not fit 32 bits");
    }
    samples[i].objectId = static_cast<std::int32_t>(ids[i]);
  }
}

// The numbers of a row of a Cryptomatte layer's ids, stored as floats of their bits. Pixels
// side by side mostly show the same surface: its number is looked up once.
void storeNumbers(const CryptomatteNumbering& numbering, const float* ids, std::size_t pixels,
                  std::int32_t* numbers) {
  std::uint32_t lastBits = 0;
  std::int32_t lastNumber = numbering.numberOf(0);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &ids[i], sizeof bits);
    if (bits != lastBits) {
      lastBits = bits;
      lastNumber = numbering.numberOf(bits);
    }
    numbers[i] = lastNumber;
  }
}

// Stores the wanted channels of the decoded chunk's rows that fall in the band (when `decoder`
// is null the part has no channel to decode, only ones).
void storeChunk(const std::string& path, const PartReading& part, const ChunkDecoder* decoder,
                const exr_chunk_info_t& chunk, const Window& window, Band& band) {
  static const float kOne = 1.0f;
  // The library numbers tiles by their place in the grid and scanline chunks by their pixels.
  const int chunkX = part.tiled ? part.data.x + chunk.start_x * part.chunkWidth : chunk.start_x;
  const int chunkY = part.tiled ? part.data.y + chunk.start_y * part.chunkRows : chunk.start_y;
  const int first = std::max(chunkX, part.data.x + part.firstColumn);
  const int end = std::min(chunkX + chunk.width, part.data.x + part.endColumn);
  if (end <= first) return;
  const auto pixels = static_cast<std::size_t>(end - first);
  const auto offset = static_cast<std::size_t>(first - chunkX);
  for (int r = 0; r < chunk.height; ++r) {
    const int row = chunkY + r - window.y - band.firstRow;
    if (row < 0 || row >= band.rowCount) continue;
    const std::size_t target =
        static_cast<std::size_t>(row) * window.width + static_cast<std::size_t>(first - window.x);
    const std::size_t decoded = static_cast<std::size_t>(r) * chunk.width + offset;
    PixelSample* samples = &band.samples[target];
    std::uint8_t* rgba = &band.rgba[target * 4];
    for (const FieldSource& source : part.wanted) {
      const int channel = source.channel.channel;
      if (channel == kOnes) {
        storeRow(source.field, &kOne, 0, pixels, samples, rgba);
      } else if (source.numbering != nullptr) {
        std::vector<std::int32_t>& numbers =
            source.field == Field::objectNumber ? band.objectNumbers : band.materialNumbers;
        storeNumbers(*source.numbering, decoder->plane(channel) + decoded, pixels,
                     &numbers[target]);
      } else if (channel == part.idChannel) {
        storeIds(path, decoder->ids() + decoded, pixels, samples);
      } else {
        storeRow(source.field, decoder->plane(channel) + decoded, 1, pixels, samples, rgba);
      }
    }
  }
}

// The chunks of the part that hold rows of the band: for each band, each of them is decoded
// once, and a band holds whole chunks where the data window starts at a band's edge.
void readPartBand(const ExrFile& file, const PartReading& part, ChunkDecoder* decoder,
                  const Window& window, Band& band) {
  const int ybegin = std::max(window.y + band.firstRow, part.data.y);
  const int yend =
      std::min(window.y + band.firstRow + band.rowCount, part.data.y + part.data.height);
  if (ybegin >= yend) return;
  const int firstChunk = (ybegin - part.data.y) / part.chunkRows;
  const int endChunk = (yend - part.data.y + part.chunkRows - 1) / part.chunkRows;
  const int across = part.tiled ? (part.data.width + part.chunkWidth - 1) / part.chunkWidth : 1;
  for (int rowOfChunks = firstChunk; rowOfChunks < endChunk; ++rowOfChunks) {
    for (int column = 0; column < across; ++column) {
      exr_chunk_info_t chunk{};
      const exr_result_t result =
          part.tiled
              ? exr_read_tile_chunk_info(file.context(), part.part, column, rowOfChunks, 0, 0,
                                         &chunk)
              : exr_read_scanline_chunk_info(file.context(), part.part,
                                             part.data.y + rowOfChunks * part.chunkRows, &chunk);
      if (result != EXR_ERR_SUCCESS) file.damaged(result);
      if (decoder != nullptr) decoder->decode(chunk);
      storeChunk(file.path(), part, decoder, chunk, window, band);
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

// A Cryptomatte layer's numbers as the ids of the surfaces; the background keeps its 0.
void takeNumbers(std::vector<PixelSample>& samples, const std::vector<std::int32_t>& numbers,
                 std::int32_t PixelSample::*id) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].hit) samples[i].*id = numbers[i];
  }
}

bool zeroEverywhere(const std::vector<PixelSample>& samples, std::int32_t PixelSample::*id) {
  return std::all_of(samples.begin(), samples.end(),
                     [id](const PixelSample& sample) { return sample.*id == 0; });
}

void checkSize(const std::string& path, const Window& window) {
  if (window.width <= 0 || window.height <= 0) {
    throw std::runtime_error(path + ": the picture is empty");
  }
}

GBufferChannels findChannels(const ExrFile& file, const std::vector<CryptomatteLayer>& layers) {
  std::vector<std::string> names;
  for (const CryptomatteLayer& layer : layers) names.push_back(layer.name);
  try {
    return findGBufferChannels(listChannels(file), names);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(file.path() + ": " + error.what());
  }
}

// The manifest of the Cryptomatte layer that the channels take a kind of id from, if any.
std::vector<ManifestEntry> manifestOf(const ExrFile& file,
                                      const std::vector<CryptomatteLayer>& layers,
                                      const std::optional<CryptomatteChannel>& channel) {
  if (!channel) return {};
  for (const CryptomatteLayer& layer : layers) {
    if (layer.name == channel->layer) return readManifest(file, layer);
  }
  return {};
}

// Where a kind of id comes from as far as the header tells: of a pass index and a Cryptomatte
// layer, the one there is; where there are both, the pixels decide.
struct IdChoice {
  IdOrigin origin = IdOrigin::none;
  bool byPixels = false;
};

IdChoice choose(bool passIndex, bool cryptomatte) {
  if (passIndex) return {IdOrigin::passIndex, cryptomatte};
  return {cryptomatte ? IdOrigin::cryptomatte : IdOrigin::none, false};
}

// Where each value of a frame comes from: every field from its channel, alpha 1 where the
// colour has no alpha channel.
std::vector<FieldSource> fieldSources(const GBufferChannels& channels,
                                      const CryptomatteNumbering& objects,
                                      const CryptomatteNumbering& materials) {
  std::vector<FieldSource> sources{{channels.depth, Field::depth}};
  if (channels.objectId) sources.push_back({*channels.objectId, Field::objectId});
  sources.insert(sources.end(), {{channels.normal[0], Field::normalX},
                                 {channels.normal[1], Field::normalY},
                                 {channels.normal[2], Field::normalZ},
                                 {channels.colour[0], Field::red},
                                 {channels.colour[1], Field::green},
                                 {channels.colour[2], Field::blue}});
  if (channels.materialId) sources.push_back({*channels.materialId, Field::materialId});
  if (channels.objectCryptomatte) {
    sources.push_back({channels.objectCryptomatte->firstId, Field::objectNumber, &objects});
  }
  if (channels.materialCryptomatte) {
    sources.push_back({channels.materialCryptomatte->firstId, Field::materialNumber, &materials});
  }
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
std::vector<PartReading> prepareParts(const ExrFile& file, const Window& window,
                                      const std::vector<FieldSource>& sources) {
  std::vector<PartReading> parts;
  for (const FieldSource& source : sources) {
    const int part = source.channel.subimage;
    if (std::any_of(parts.begin(), parts.end(),
                    [part](const PartReading& p) { return p.part == part; })) {
      continue;
    }
    std::vector<FieldSource> wanted;
    for (const FieldSource& other : sources) {
      if (other.channel.subimage == part) wanted.push_back(other);
    }
    parts.push_back(preparePart(file, part, window, std::move(wanted)));
  }
  return parts;
}

int largestChunkRows(const std::vector<PartReading>& parts) {
  int rows = 1;
  for (const PartReading& part : parts) rows = std::max(rows, part.chunkRows);
  return rows;
}

// What one decoding thread works with: a decoder for each part (the file is shared: the
// library reads chunks of one open file from many threads) and its band.
struct DecodingLane {
  std::vector<std::unique_ptr<ChunkDecoder>> decoders;  // per part; null: nothing to decode
  Band band;
};

// Copies a band into its rows of a band of the whole picture.
void copyBand(const Band& band, std::size_t width, Band& whole) {
  const std::size_t first = static_cast<std::size_t>(band.firstRow) * width;
  std::copy(band.samples.begin(), band.samples.end(), whole.samples.begin() + first);
  std::copy(band.rgba.begin(), band.rgba.end(), whole.rgba.begin() + first * 4);
  std::copy(band.objectNumbers.begin(), band.objectNumbers.end(),
            whole.objectNumbers.begin() + first);
  std::copy(band.materialNumbers.begin(), band.materialNumbers.end(),
            whole.materialNumbers.begin() + first);
}

}  // namespace

struct GBufferFile::Reading {
  explicit Reading(const std::string& path) : file(path) {}

  void number(const IdNames& names) {
    numberedNames = names;
    objectNumbering = CryptomatteNumbering(names.objects, objectManifest);
    materialNumbering = CryptomatteNumbering(names.materials, materialManifest);
  }

  ExrFile file;
  Window window;
  GBufferChannels channels;
  IdChoice objects, materials;
  std::vector<ManifestEntry> objectManifest, materialManifest;
  IdNames manifestNames;  // the file's own
  IdNames numberedNames;  // those the Cryptomatte numbers are of
  CryptomatteNumbering objectNumbering, materialNumbering;
};

GBufferFile::GBufferFile(const std::string& path) : reading_(std::make_unique<Reading>(path)) {
  Reading& reading = *reading_;
  reading.window = windowOf(reading.file.displayWindow());
  checkSize(path, reading.window);
  const std::vector<CryptomatteLayer> layers = findCryptomatteLayers(reading.file);
  reading.channels = findChannels(reading.file, layers);
  const GBufferChannels& channels = reading.channels;
  reading.objects = choose(channels.objectId.has_value(), channels.objectCryptomatte.has_value());
  reading.materials =
      choose(channels.materialId.has_value(), channels.materialCryptomatte.has_value());
  reading.objectManifest = manifestOf(reading.file, layers, channels.objectCryptomatte);
  reading.materialManifest = manifestOf(reading.file, layers, channels.materialCryptomatte);
  reading.manifestNames = {sortedNames(reading.objectManifest),
                           sortedNames(reading.materialManifest)};
  reading.number(reading.manifestNames);
}

GBufferFile::GBufferFile(const std::string& path, const IdNames& names) : GBufferFile(path) {
  reading_->number(names);
}

GBufferFile::~GBufferFile() = default;

PictureSize GBufferFile::size() const { return {reading_->window.width, reading_->window.height}; }

const IdNames& GBufferFile::manifestNames() const { return reading_->manifestNames; }

bool GBufferFile::hasMaterialIds() const { return reading_->materials.origin != IdOrigin::none; }

FrameIds GBufferFile::read(double depthScale, FrameRows& rows) {
  const Reading& reading = *reading_;
  const ExrFile& file = reading.file;
  const Window& window = reading.window;
  const std::vector<PartReading> parts = prepareParts(
      file, window,
      fieldSources(reading.channels, reading.objectNumbering, reading.materialNumbering));
  const int threads = threadsPerRead();
  const int chunk = largestChunkRows(parts);
  const int bandRows = std::max(chunk, (kRowsInFlight / threads + chunk - 1) / chunk * chunk);
  const auto bands = static_cast<std::size_t>((window.height + bandRows - 1) / bandRows);
  // Chunks of many rows (DWAB's 256) are decoded by fewer threads, so that the bands in flight
  // stay about as small.
  const int lanesForRows = std::max(1, 2 * kRowsInFlight / bandRows);
  std::vector<DecodingLane> lanes(std::min<std::size_t>(std::min(threads, lanesForRows), bands));
  for (DecodingLane& lane : lanes) {
    for (const PartReading& part : parts) {
      const bool decoded = part.planes > 0 || part.idChannel >= 0;
      lane.decoders.push_back(decoded ? std::make_unique<ChunkDecoder>(file, part) : nullptr);
    }
  }

  FrameIds ids{reading.objects.origin, reading.materials.origin, {}};
  const bool objectNumbers = reading.channels.objectCryptomatte.has_value();
  const bool materialNumbers = reading.channels.materialCryptomatte.has_value();
  // Outside a part's data window there is no surface and no picture.
  PixelSample outside;
  outside.distance = std::numeric_limits<float>::infinity();
  const auto decode = [&](DecodingLane& lane, std::size_t index) {
    Band& band = lane.band;
    band.firstRow = static_cast<int>(index) * bandRows;
    band.rowCount = std::min(bandRows, window.height - band.firstRow);
    const std::size_t pixels = static_cast<std::size_t>(window.width) * band.rowCount;
    band.samples.assign(pixels, outside);
    band.rgba.assign(pixels * 4, 0);
    if (objectNumbers) band.objectNumbers.assign(pixels, 0);
    if (materialNumbers) band.materialNumbers.assign(pixels, 0);
    for (std::size_t p = 0; p < parts.size(); ++p) {
      readPartBand(file, parts[p], lane.decoders[p].get(), window, band);
    }
    settleDepths(band.samples, depthScale);
    if (ids.objects == IdOrigin::cryptomatte) {
      takeNumbers(band.samples, band.objectNumbers, &PixelSample::objectId);
    }
    if (ids.materials == IdOrigin::cryptomatte) {
      takeNumbers(band.samples, band.materialNumbers, &PixelSample::materialId);
    }
  };
  const auto deliver = [&rows](DecodingLane& lane, std::size_t) {
    rows.rows(lane.band.firstRow, lane.band.samples, lane.band.rgba);
  };
  if (reading.objects.byPixels || reading.materials.byPixels) {
    // A pass index that is 0 at every pixel was written without being given: the
    // Cryptomatte layer then tells the surfaces apart.
    const std::size_t width = static_cast<std::size_t>(window.width);
    Band whole;
    whole.samples.resize(width * window.height);
    whole.rgba.resize(whole.samples.size() * 4);
    if (objectNumbers) whole.objectNumbers.resize(whole.samples.size());
    if (materialNumbers) whole.materialNumbers.resize(whole.samples.size());
    makeBandsInOrder(lanes, bands, decode,
                     [&](DecodingLane& lane, std::size_t) { copyBand(lane.band, width, whole); });
    if (reading.objects.byPixels && zeroEverywhere(whole.samples, &PixelSample::objectId)) {
      takeNumbers(whole.samples, whole.objectNumbers, &PixelSample::objectId);
      ids.objects = IdOrigin::cryptomatte;
    }
    if (reading.materials.byPixels && zeroEverywhere(whole.samples, &PixelSample::materialId)) {
      takeNumbers(whole.samples, whole.materialNumbers, &PixelSample::materialId);
      ids.materials = IdOrigin::cryptomatte;
    }
    rows.rows(0, whole.samples, whole.rgba);
  } else if (rows.takesBandsInAnyOrder()) {
    // A receiver that takes bands in any order gets each on the thread that decoded it, while
    // it is still in that core's cache, and its work on them runs side by side too.
    makeAndUseBands(lanes, bands, decode, deliver);
  } else {
    makeBandsInOrder(lanes, bands, decode, deliver);
  }
  if (ids.objects == IdOrigin::cryptomatte) ids.names.objects = reading.numberedNames.objects;
  if (ids.materials == IdOrigin::cryptomatte) {
    ids.names.materials = reading.numberedNames.materials;
  }
  return ids;
}

PictureSize inspectGBufferFile(const std::string& path) { return GBufferFile(path).size(); }

GBufferFrame readGBufferFrame(const std::string& path, double depthScale) {
  GBufferFile file(path);
  const PictureSize size = file.size();
  FrameCollector collector(size.width, size.height);
  GBufferFrame frame;
  frame.ids = file.read(depthScale, collector);
  frame.samples = std::move(collector.frame());
  return frame;
}

FrameSamples readGBufferFile(const std::string& path, double depthScale) {
  return std::move(readGBufferFrame(path, depthScale).samples);
}

}  // namespace inkhost
