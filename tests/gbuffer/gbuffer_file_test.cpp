#include "gbuffer/gbuffer_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <stdexcept>

#include "gbuffer/gbuffer_sequence_source.h"
#include "process/reading_threads.h"
#include "support/file_bytes.h"
#include "support/gbuffer_files.h"

namespace inkhost {
namespace {

using inktest::ImagePart;
using inktest::kPlainChannels;
using inktest::temporaryPath;
using inktest::writeImage;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 3 x 2 frame as Blender's multilayer output names it, without an alpha channel. Per
// pixel: depth, object id, normal x/y/z, colour r/g/b.
ImagePart blenderLikeFrame() {
  ImagePart part;
  part.width = 3;
  part.height = 2;
  part.channels = {"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                   "ViewLayer.Depth.Z",    "ViewLayer.IndexOB.X",  "ViewLayer.Normal.X",
                   "ViewLayer.Normal.Y",   "ViewLayer.Normal.Z"};
  const float pixels[6][8] = {
      {0.5f, 0, 1, 123.25f, 2.7f, 0, 0, 1},     // top left
      {0, 0, 0, 1.0e10f, 0, 0, 0, 0},           // Blender's background
      {0, 0, 0, 1.0e9f, 3, 0, 1, 0},            // the limit itself is background
      {1, 1, 1, 999999936.0f, -1.5f, 1, 0, 0},  // the largest float below 1e9 is not
      {0, 0, 0, kInf, 4, 0, 0, 1},
      {0, 0, 0, kNaN, 4, 0, 0, 1},
  };
  for (const auto& pixel : pixels) part.values.insert(part.values.end(), pixel, pixel + 8);
  return part;
}

TEST(GBufferFile, ReadsSamplesAndPictureTopRowFirst) {
  const std::string path = temporaryPath("blender_like.exr");
  writeImage(path, {blenderLikeFrame()});
  EXPECT_EQ(inspectGBufferFile(path).width, 3);
  const FrameSamples frame = readGBufferFile(path, 0.1);
  ASSERT_EQ(frame.width, 3);
  ASSERT_EQ(frame.height, 2);

  const PixelSample& topLeft = frame.samples[0];
  EXPECT_TRUE(topLeft.hit);
  EXPECT_EQ(topLeft.objectId, 2);  // truncated
  // Scaled in double precision, then stored as float.
  EXPECT_EQ(topLeft.distance, static_cast<float>(static_cast<double>(123.25f) * 0.1));
  EXPECT_EQ(topLeft.normal[2], 1.0f);
  EXPECT_EQ(frame.rgba[0], 188);  // linear 0.5 in sRGB
  EXPECT_EQ(frame.rgba[1], 0);
  EXPECT_EQ(frame.rgba[2], 255);
  EXPECT_EQ(frame.rgba[3], 255);  // no alpha channel: opaque

  const bool expectedHits[6] = {true, false, false, true, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.samples[i].hit, expectedHits[i]) << "pixel " << i;
  EXPECT_EQ(frame.samples[3].objectId, -1);
  EXPECT_EQ(frame.samples[3].normal[0], 1.0f);
  EXPECT_EQ(frame.samples[3].distance, static_cast<float>(999999936.0 * 0.1));
}

TEST(GBufferFile, TiledFilesReadAsScanlineFilesDo) {
  const std::string scanlines = temporaryPath("scanlines.exr");
  const std::string tiled = temporaryPath("tiled.exr");
  ImagePart part = blenderLikeFrame();
  writeImage(scanlines, {part});
  part.tileSize = 2;
  writeImage(tiled, {part});
  const FrameSamples expected = readGBufferFile(scanlines, 1);
  const FrameSamples read = readGBufferFile(tiled, 1);
  EXPECT_EQ(read.rgba, expected.rgba);
  for (std::size_t i = 0; i < expected.samples.size(); ++i) {
    EXPECT_EQ(read.samples[i].hit, expected.samples[i].hit) << i;
    EXPECT_EQ(read.samples[i].objectId, expected.samples[i].objectId) << i;
    EXPECT_EQ(read.samples[i].distance, expected.samples[i].distance) << i;
  }
}

TEST(GBufferFile, AlphaIsTakenAsStored) {
  ImagePart part;
  part.width = 2;
  part.height = 1;
  part.channels = {"R", "G", "B", "A", "Z", "id", "N.X", "N.Y", "N.Z"};
  part.values = {0, 0, 0, 0.25f, 5, 1, 0, 0, 1, 0, 0, 0, 2.0f, 5, 1, 0, 0, 1};
  const std::string path = temporaryPath("alpha.exr");
  writeImage(path, {part});
  const FrameSamples frame = readGBufferFile(path, 1.0);
  EXPECT_EQ(frame.rgba[3], 64);   // 0.25 x 255 + 0.5 = 64.25, no sRGB curve
  EXPECT_EQ(frame.rgba[7], 255);  // clamped
}

TEST(GBufferFile, PassesMaySitInSeveralParts) {
  ImagePart colour, data;
  colour.name = "colour";
  colour.width = data.width = 2;
  colour.height = data.height = 1;
  colour.channels = {"R", "G", "B"};
  colour.values = {1, 1, 1, 0, 0, 0};
  data.name = "data";
  data.channels = {"Z", "id", "N.X", "N.Y", "N.Z"};
  data.values = {7, 3, 0, 1, 0, 1e10f, 0, 0, 0, 0};
  const std::string path = temporaryPath("multipart.exr");
  writeImage(path, {colour, data});
  const FrameSamples frame = readGBufferFile(path, 1.0);
  EXPECT_TRUE(frame.samples[0].hit);
  EXPECT_EQ(frame.samples[0].distance, 7.0f);
  EXPECT_EQ(frame.samples[0].objectId, 3);
  EXPECT_EQ(frame.samples[0].normal[1], 1.0f);
  EXPECT_FALSE(frame.samples[1].hit);
  EXPECT_EQ(frame.rgba[0], 255);
}

TEST(GBufferFile, PixelsOutsideTheDataWindowAreEmpty) {
  ImagePart part;
  part.width = 1;
  part.height = 1;
  part.dataX = 1;
  part.dataY = 1;
  part.displayWidth = 2;
  part.displayHeight = 2;
  part.channels = kPlainChannels;
  part.values = {1, 1, 1, 4, 9, 0, 0, 1};
  const std::string path = temporaryPath("data_window.exr");
  writeImage(path, {part});
  const FrameSamples frame = readGBufferFile(path, 1.0);
  ASSERT_EQ(frame.width, 2);
  ASSERT_EQ(frame.height, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(frame.samples[i].hit);
    EXPECT_EQ(frame.rgba[i * 4 + 3], 0);
  }
  EXPECT_TRUE(frame.samples[3].hit);
  EXPECT_EQ(frame.samples[3].objectId, 9);
  EXPECT_EQ(frame.rgba[15], 255);
}

std::string errorOf(const std::string& path) {
  try {
    readGBufferFile(path, 1.0);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

// Overscan up to the picture's own size on each side is read; a data window beyond it is what
// a damaged header declares (the fuzzer's file asks for rows of 16 million pixels, and OpenEXR
// set memory aside for them when it opened the file).
TEST(GBufferFile, DataWindowsReachBeyondThePictureByAtMostItsSize) {
  ImagePart part;
  part.width = part.height = 6;
  part.dataX = part.dataY = -2;
  part.displayWidth = part.displayHeight = 2;
  part.channels = kPlainChannels;
  for (int i = 0; i < 36; ++i) part.values.insert(part.values.end(), {1, 1, 1, 4, 9, 0, 0, 1});
  const std::string overscan = temporaryPath("overscan.exr");
  writeImage(overscan, {part});
  const FrameSamples frame = readGBufferFile(overscan, 1.0);
  EXPECT_TRUE(frame.samples[3].hit);
  EXPECT_EQ(frame.samples[3].objectId, 9);

  part.width = 7;
  part.values.resize(7 * 6 * 8, 1.0f);
  const std::string wide = temporaryPath("wide_data_window.exr");
  writeImage(wide, {part});
  EXPECT_EQ(errorOf(wide), wide +
                               ": the file is damaged: part 1 stores 7x6 pixels, more than three "
                               "times the picture's width or height (2x2)");
  const std::string fuzzed =
      std::string(INKRIDGE_GBUFFER_CORPUS_DIR) + "/rows_of_16_million_pixels.exr";
  EXPECT_NE(errorOf(fuzzed).find("more than three times the picture's"), std::string::npos)
      << errorOf(fuzzed);

  // A picture's side far beyond any render's, which would overflow the reckoning of its rows.
  part.width = part.height = 1;
  part.dataX = part.dataY = 0;
  part.displayWidth = 1 << 27;
  part.displayHeight = 1;
  part.values.resize(8);
  const std::string endless = temporaryPath("endless_picture.exr");
  writeImage(endless, {part});
  EXPECT_EQ(errorOf(endless), endless + ": the file is damaged: the picture is 134217728x1 pixels");
}

TEST(GBufferFile, IntegerObjectIdsAreReadAsTheWholeNumbersTheyAre) {
  struct Case {
    OIIO::TypeDesc format;
    float id;
  };
  // OpenEXR's only integer channels are unsigned 32-bit ones; 16777218 is beyond a float's
  // whole numbers' reach of one apart.
  for (const Case& c : {Case{OIIO::TypeDesc::UINT32, 3}, Case{OIIO::TypeDesc::UINT32, 16777218},
                        Case{OIIO::TypeDesc::UINT32, 2147483520}}) {
    ImagePart part;
    part.width = part.height = 1;
    part.channels = kPlainChannels;
    part.formats = {OIIO::TypeDesc::FLOAT,
                    OIIO::TypeDesc::FLOAT,
                    OIIO::TypeDesc::FLOAT,
                    OIIO::TypeDesc::FLOAT,
                    c.format,
                    OIIO::TypeDesc::FLOAT,
                    OIIO::TypeDesc::FLOAT,
                    OIIO::TypeDesc::FLOAT};
    part.values = {0, 0, 0, 5, c.id, 0, 0, 1};
    const std::string path = temporaryPath("integer_ids.exr");
    writeImage(path, {part});
    const FrameSamples frame = readGBufferFile(path, 1);
    EXPECT_EQ(frame.samples[0].objectId, static_cast<std::int64_t>(c.id)) << c.format;
    EXPECT_EQ(frame.samples[0].distance, 5.0f);
  }
}

TEST(GBufferFile, ErrorsNameTheFileAndWhatIsWrong) {
  ImagePart part;
  part.width = part.height = 1;
  part.channels = {"R", "G", "B", "Z"};
  part.values = {0, 0, 0, 1};
  const std::string incomplete = temporaryPath("incomplete.exr");
  writeImage(incomplete, {part});
  EXPECT_EQ(errorOf(incomplete).rfind(incomplete + ": missing channels: normal", 0), 0u)
      << errorOf(incomplete);
  EXPECT_NE(errorOf(incomplete).find("object id"), std::string::npos);

  // An unsigned id beyond the effect's 32-bit ids.
  ImagePart huge;
  huge.width = huge.height = 1;
  huge.channels = kPlainChannels;
  huge.formats.assign(8, OIIO::TypeDesc::FLOAT);
  huge.formats[4] = OIIO::TypeDesc::UINT32;
  huge.values = {0, 0, 0, 5, 4294967040.0f, 0, 0, 1};
  const std::string tooLarge = temporaryPath("huge_id.exr");
  writeImage(tooLarge, {huge});
  EXPECT_EQ(errorOf(tooLarge), tooLarge + ": the object id 4294967040 does not fit 32 bits");

  const std::string absent = temporaryPath("no_such_file.exr");
  EXPECT_EQ(errorOf(absent).rfind(absent + ": ", 0), 0u) << errorOf(absent);

  const std::string garbage = inktest::writeTemporaryFile("garbage.exr", "not an image");
  EXPECT_EQ(errorOf(garbage).rfind(garbage + ": ", 0), 0u) << errorOf(garbage);

  // A render cut short while it was written: its headers are whole, its last chunks are not,
  // and the frame is refused rather than drawn with what is missing.
  const std::string blender = std::string(INKRIDGE_TESTDATA_DIR) + "/still_320x240_0001.exr";
  const std::string cutShort = temporaryPath("cut_short.exr");
  std::filesystem::copy_file(blender, cutShort, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(cutShort, std::filesystem::file_size(blender) / 2);
  EXPECT_EQ(errorOf(cutShort).rfind(cutShort + ": the file is damaged: ", 0), 0u)
      << errorOf(cutShort);
}

// Headers that a reader taking sizes as they stand would follow: an attribute's size beyond the
// file (2 GB for the first file of 24 bytes), and a channel list that does not end where its
// size says, with the next part's header after it.
TEST(GBufferFile, DamagedHeadersAreRefusedBeforeReading) {
  using namespace std::string_literals;
  const std::string magic = "\x76\x2f\x31\x01"s;
  const std::string hugeString = "b\0string\0\x00\x00\xff\x7f"s + "x";
  const std::string smallInt = "a\0int\0\x04\x00\x00\x00"s + "\x01\x00\x00\x00"s;
  const struct {
    const char* name;
    std::string bytes;
    std::string cause;
  } cases[] = {
      {"single_part.exr", magic + "\x02\x00\x00\x00"s + hugeString,
       "Attribute 'b', type 'string': Invalid size 2147418112"},
      {"second_part.exr", magic + "\x02\x10\x00\x00"s + smallInt + "\0"s + hugeString,
       "'channels' attribute not found"},
  };
  for (const auto& c : cases) {
    const std::string path = inktest::writeTemporaryFile(c.name, c.bytes);
    EXPECT_EQ(errorOf(path), path + ": the file is damaged: " + c.cause);
  }
  // A file of another format named .exr is read by no other reader: one of them ended the
  // program on this one.
  const std::string foreign =
      std::string(INKRIDGE_GBUFFER_CORPUS_DIR) + "/another_format_named_exr.exr";
  EXPECT_EQ(errorOf(foreign), foreign + ": not an OpenEXR file");
  // A file that is not there is not taken for one of another format.
  const std::string missing = temporaryPath("not_there.exr");
  EXPECT_EQ(errorOf(missing), missing + ": cannot be read: No such file or directory");
  // The fuzzer's files: copies of the multi-part seed with bytes of a header damaged, one of
  // them in an attribute the core library reports and passes over.
  for (const char* name : {"damaged_second_header.exr", "damaged_attribute_passed_over.exr"}) {
    const std::string fuzzed = std::string(INKRIDGE_GBUFFER_CORPUS_DIR) + "/" + name;
    EXPECT_EQ(errorOf(fuzzed).rfind(fuzzed + ": the file is damaged: ", 0), 0u) << errorOf(fuzzed);
  }
}

TEST(GBufferSequenceSource, EveryFrameIsCheckedBeforeTheFirstIsRead) {
  ImagePart part = inktest::uniformPart(2, 1);
  writeImage(temporaryPath("seq_0001.exr"), {part});
  writeImage(temporaryPath("seq_0002.exr"), {part});
  part.width = 1;
  part.values.resize(8);
  writeImage(temporaryPath("seq_0003.exr"), {part});
  part.channels[3] = "depth.Y";
  writeImage(temporaryPath("seq_0004.exr"), {part});
  const FramePattern pattern(temporaryPath("seq_####.exr"));

  const GBufferSequenceSource source(pattern, {1, 2}, 1.0);
  EXPECT_EQ(source.width(), 2);
  EXPECT_EQ(source.frame(2).width, 2);
  EXPECT_THROW(source.frame(3), std::runtime_error);
  const auto errorFor = [&](std::vector<std::int32_t> frames) {
    try {
      GBufferSequenceSource(pattern, frames, 1.0);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(accepted)");
  };
  EXPECT_EQ(errorFor({1, 3}),
            temporaryPath("seq_0003.exr") + ": the picture is 1x1, the sequence's first frame 2x1");
  EXPECT_EQ(errorFor({4}).rfind(temporaryPath("seq_0004.exr") + ": missing channels: depth", 0),
            0u);
  EXPECT_EQ(errorFor({1, 5}).rfind(temporaryPath("seq_0005.exr") + ": ", 0), 0u);
}

// Frames of many bands, read by one thread or by several: each pixel holds its own values,
// and the bands arrive top to bottom, each row once. One frame has its colour in a part whose
// data window starts below the display window's top and ends above its bottom, and integer
// ids in another; the other is tiled, its tiles straddling the bands.
TEST(GBufferFile, FramesOfManyBandsReadAsTheirPixelsAre) {
  constexpr int kWidth = 5, kHeight = 150;
  struct Case {
    int colourTop, colourRows, tileSize;
  };
  for (const Case& c : {Case{3, 140, 0}, Case{0, kHeight, 7}}) {
    const auto colourRow = [&](int y) {
      return y >= c.colourTop && y < c.colourTop + c.colourRows;
    };
    ImagePart colour, data;
    colour.width = data.width = kWidth;
    colour.height = c.colourRows;
    colour.dataY = c.colourTop;
    colour.displayHeight = data.height = kHeight;
    colour.channels = {"R", "G", "B"};
    data.channels = {"Z", "id", "N.X", "N.Y", "N.Z"};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const float id = static_cast<float>(y * kWidth + x);
        data.values.insert(data.values.end(), {static_cast<float>(y), id, 0, 0, 1});
        if (colourRow(y)) colour.values.insert(colour.values.end(), {1, 0, 0.5f});
      }
    }
    std::vector<ImagePart> parts;
    if (c.tileSize == 0) {
      colour.name = "colour";
      data.name = "data";
      data.formats = {OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::UINT32, OIIO::TypeDesc::FLOAT,
                      OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::FLOAT};
      parts = {colour, data};
    } else {  // one part: the colour of each pixel before its other passes
      ImagePart both = data;
      both.tileSize = c.tileSize;
      both.channels.insert(both.channels.begin(), colour.channels.begin(), colour.channels.end());
      both.values.clear();
      for (std::size_t i = 0; i < data.values.size() / 5; ++i) {
        both.values.insert(both.values.end(), colour.values.begin() + i * 3,
                           colour.values.begin() + i * 3 + 3);
        both.values.insert(both.values.end(), data.values.begin() + i * 5,
                           data.values.begin() + i * 5 + 5);
      }
      parts = {both};
    }
    const std::string path = temporaryPath("many_bands.exr");
    writeImage(path, parts);

    struct RecordedRows : FrameRows {
      std::size_t bands = 0, pixels = 0;
      void rows(std::int32_t firstRow, std::span<PixelSample> samples,
                std::span<const std::uint8_t> rgba) override {
        EXPECT_EQ(static_cast<std::size_t>(firstRow) * kWidth, pixels);
        EXPECT_EQ(rgba.size(), samples.size() * 4);
        ++bands;
        pixels += samples.size();
      }
    };
    for (const std::size_t readers : {1u, 1000u}) {
      setConcurrentReads(readers);
      const FrameSamples frame = readGBufferFile(path, 2.0);
      RecordedRows recorded;
      GBufferFile(path).read(2.0, recorded);
      EXPECT_GT(recorded.bands, 1u) << readers;
      EXPECT_EQ(recorded.pixels, std::size_t{kWidth} * kHeight) << readers;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
          SCOPED_TRACE(testing::Message() << "tiles " << c.tileSize << ", readers " << readers
                                          << ", pixel " << x << "," << y);
          ASSERT_TRUE(frame.samples[i].hit);
          ASSERT_EQ(frame.samples[i].distance, 2.0f * static_cast<float>(y));
          ASSERT_EQ(frame.samples[i].objectId, static_cast<std::int32_t>(i));
          ASSERT_EQ(frame.samples[i].normal[2], 1.0f);
          ASSERT_EQ(frame.rgba[i * 4], colourRow(y) ? 255 : 0);
          ASSERT_EQ(frame.rgba[i * 4 + 2], colourRow(y) ? 188 : 0);
          ASSERT_EQ(frame.rgba[i * 4 + 3], colourRow(y) ? 255 : 0);
        }
      }
    }
  }
  setConcurrentReads(1);
}

// A real frame rendered by Blender, kept in tests/data.
TEST(GBufferFile, ReadsABlenderMultilayerFrame) {
  const std::string path = std::string(INKRIDGE_TESTDATA_DIR) + "/still_320x240_0001.exr";
  ASSERT_TRUE(std::filesystem::exists(path)) << "the test data is missing: " << path;
  const FrameSamples frame = readGBufferFile(path, 100.0);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 240);

  // Compare with the file's own values, read independently.
  auto input = OIIO::ImageInput::open(path);
  ASSERT_TRUE(input);
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<float> raw(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
  ASSERT_TRUE(input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, raw.data()));
  const int depthChannel = spec.channelindex("ViewLayer.Depth.Z");
  const int idChannel = spec.channelindex("ViewLayer.IndexOB.X");
  const int normalY = spec.channelindex("ViewLayer.Normal.Y");
  ASSERT_GE(depthChannel, 0);
  int hits = 0, background = 0;
  for (std::size_t i = 0; i < frame.samples.size(); ++i) {
    const float* pixel = &raw[i * spec.nchannels];
    const PixelSample& sample = frame.samples[i];
    ASSERT_EQ(sample.hit, pixel[depthChannel] < 1e9f) << "pixel " << i;
    EXPECT_EQ(frame.rgba[i * 4 + 3], 255);
    if (!sample.hit) {
      ++background;
      continue;
    }
    ++hits;
    ASSERT_EQ(sample.distance, static_cast<float>(pixel[depthChannel] * 100.0));
    ASSERT_EQ(sample.objectId, static_cast<int>(pixel[idChannel]));
    ASSERT_GE(sample.objectId, 1);
    ASSERT_EQ(sample.normal[1], pixel[normalY]);
  }
  EXPECT_GT(hits, 0);
  EXPECT_GT(background, 0);
}

}  // namespace
}  // namespace inkhost
