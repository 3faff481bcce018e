#include "gbuffer/exr_zip_inflation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "gbuffer/gbuffer_file.h"
#include "support/file_bytes.h"
#include "support/gbuffer_files.h"

namespace inkhost {
namespace {

// The format's steps as its definition states them, a byte at a time.
std::vector<std::uint8_t> plainlyUndone(std::vector<std::uint8_t> bytes) {
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(bytes[i - 1] + bytes[i] - 128);
  }
  std::vector<std::uint8_t> out(bytes.size());
  std::size_t even = 0, odd = (bytes.size() + 1) / 2;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = bytes[i % 2 == 0 ? even++ : odd++];
  return out;
}

// Sizes below, at and beyond the sixteen bytes a step takes, odd and even.
TEST(ZipInflation, PredictorAndInterleaveAreUndoneAsTheFormatDefinesThem) {
  std::mt19937 random(7);
  for (std::size_t size : {0u, 1u, 2u, 3u, 16u, 17u, 31u, 32u, 33u, 34u, 63u, 64u, 65u, 1001u}) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> undone = bytes, out(size, 0xAA);
    undoZipPredictor(undone.data(), size);
    undoZipInterleave(undone.data(), size, out.data());
    EXPECT_EQ(out, plainlyUndone(bytes)) << "size " << size;
  }
}

using inktest::ImagePart;
using inktest::kPlainChannels;
using inktest::temporaryPath;
using inktest::writeImage;

// Whether some chunk of the file's first part is stored as it is (it would not compress).
bool storesAChunkUncompressed(const std::string& path) {
  exr_context_t context = nullptr;
  EXPECT_EQ(exr_start_read(&context, path.c_str(), nullptr), EXR_ERR_SUCCESS);
  std::int32_t chunks = 0;
  exr_get_chunk_count(context, 0, &chunks);
  std::int32_t rows = 0;
  exr_get_scanlines_per_chunk(context, 0, &rows);
  bool stored = false;
  for (std::int32_t c = 0; c < chunks; ++c) {
    exr_chunk_info_t chunk{};
    exr_read_scanline_chunk_info(context, 0, c * rows, &chunk);
    stored = stored || chunk.packed_size == chunk.unpacked_size;
  }
  exr_finish(&context);
  return stored;
}

// Files of both ZIP kinds, with smooth values (chunks that compress) and random ones (chunks
// stored as they are, as they do not): each reads back as written; a damaged stream is refused.
TEST(ZipInflation, GBufferFilesOfBothZipKindsReadAsWritten) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> anyValue(0.0f, 1000.0f);
  for (const char* compression : {"zip", "zips"}) {
    for (const bool noise : {false, true}) {
      ImagePart part;
      part.width = 37;
      part.height = 23;
      part.compression = compression;
      part.channels = kPlainChannels;
      for (int i = 0; i < part.width * part.height; ++i) {
        for (int c = 0; c < 8; ++c) {
          part.values.push_back(noise ? anyValue(random) : 0.001f * static_cast<float>(i + c));
        }
      }
      const std::string path = temporaryPath(std::string("zip_") + compression + ".exr");
      writeImage(path, {part});
      EXPECT_EQ(storesAChunkUncompressed(path), noise) << compression;
      const FrameSamples frame = readGBufferFile(path, 1.0);
      for (std::size_t i = 0; i < frame.samples.size(); ++i) {
        const float* written = &part.values[i * 8];
        const PixelSample& sample = frame.samples[i];
        SCOPED_TRACE(testing::Message()
                     << compression << (noise ? " noise" : " smooth") << ", pixel " << i);
        ASSERT_EQ(sample.distance, written[3]);
        ASSERT_EQ(sample.objectId, static_cast<std::int32_t>(written[4]));
        ASSERT_EQ(sample.normal[0], written[5]);
        ASSERT_EQ(sample.normal[2], written[7]);
      }
    }
  }
  // A byte changed inside the compressed passes of a real frame.
  const std::string blender = std::string(INKRIDGE_TESTDATA_DIR) + "/still_320x240_0001.exr";
  const std::string damaged = temporaryPath("damaged_stream.exr");
  std::filesystem::copy_file(blender, damaged, std::filesystem::copy_options::overwrite_existing);
  {
    std::FILE* file = std::fopen(damaged.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, static_cast<long>(std::filesystem::file_size(blender) / 2), SEEK_SET);
    const int byte = std::fgetc(file);
    std::fseek(file, -1, SEEK_CUR);
    std::fputc(byte ^ 0x5a, file);
    std::fclose(file);
  }
  try {
    readGBufferFile(damaged, 1.0);
    ADD_FAILURE() << "a damaged stream was read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind(damaged + ": the file is damaged: ", 0), 0u)
        << error.what();
  }
}

}  // namespace
}  // namespace inkhost
