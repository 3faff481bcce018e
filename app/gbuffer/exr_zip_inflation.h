// OpenEXR's ZIP and ZIPS chunks decompressed with libdeflate, in place of the core library's
// own zlib step: inflating and undoing the format's byte predictor were where reading a frame
// spent most of its time.
#pragma once

#include <OpenEXR/openexr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_decompressor;

namespace inkhost {

// Whether the part's chunks are ZIP or ZIPS compressed.
bool zipCompressed(exr_const_context_t context, int part);

// One decoding thread's decompressor. Hand it to each decode pipeline after the library has
// chosen the pipeline's routines: it then decompresses the pipeline's chunks.
class ZipChunkInflater {
 public:
  ZipChunkInflater();  // throws std::bad_alloc
  ~ZipChunkInflater();
  ZipChunkInflater(const ZipChunkInflater&) = delete;
  ZipChunkInflater& operator=(const ZipChunkInflater&) = delete;

  void takeOver(exr_decode_pipeline_t& pipeline);

 private:
  static exr_result_t decompress(exr_decode_pipeline_t* pipeline);
  exr_result_t decompress(const std::uint8_t* packed, std::size_t packedSize,
                          std::uint8_t* unpacked, std::size_t unpackedSize);

  libdeflate_decompressor* decompressor_;
  std::vector<std::uint8_t> predicted_;  // the inflated bytes, before the predictor is undone
};

// The format's last two steps undone on inflated bytes: the predictor (each byte stored as its
// difference from the one before, plus 128) in place, then the split of the bytes into those
// at even and at odd places, into `out`. Exposed for the tests.
void undoZipPredictor(std::uint8_t* bytes, std::size_t size);
void undoZipInterleave(const std::uint8_t* split, std::size_t size, std::uint8_t* out);

}  // namespace inkhost
