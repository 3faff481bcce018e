#include "gbuffer/exr_zip_inflation.h"

#include <libdeflate.h>

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace inkhost {

bool zipCompressed(exr_const_context_t context, int part) {
  exr_compression_t compression = EXR_COMPRESSION_NONE;
  exr_get_compression(context, part, &compression);
  return compression == EXR_COMPRESSION_ZIP || compression == EXR_COMPRESSION_ZIPS;
}

// Byte i becomes the sum of bytes 0 to i, each but the first less 128, modulo 256: sixteen at a
// time, as a prefix sum in four shifted additions, carried on from the block before.
void undoZipPredictor(std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return;
  std::size_t i = 1;
  std::uint8_t last = bytes[0];
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi8(static_cast<char>(-128));
  __m128i carried = _mm_set1_epi8(static_cast<char>(last));
  for (; i + 16 <= size; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i);
    __m128i sums = _mm_add_epi8(_mm_loadu_si128(at), bias);
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 1));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 2));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
    sums = _mm_add_epi8(sums, carried);
    _mm_storeu_si128(at, sums);
    __m128i top = _mm_srli_si128(sums, 15);  // the last sum, spread over all 16 bytes
    top = _mm_unpacklo_epi8(top, top);
    top = _mm_unpacklo_epi16(top, top);
    carried = _mm_shuffle_epi32(top, 0);
  }
  last = bytes[i - 1];
#endif
  for (; i < size; ++i) {
    last = static_cast<std::uint8_t>(last + bytes[i] - 128);
    bytes[i] = last;
  }
}

// The first (size + 1) / 2 bytes of `split` go to the even places of `out`, the rest to the odd.
void undoZipInterleave(const std::uint8_t* split, std::size_t size, std::uint8_t* out) {
  const std::uint8_t* even = split;
  const std::uint8_t* odd = split + (size + 1) / 2;
  const std::size_t pairs = size / 2;
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= pairs; k += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(even + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(odd + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_unpacklo_epi8(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k + 16), _mm_unpackhi_epi8(a, b));
  }
#endif
  for (; k < pairs; ++k) {
    out[2 * k] = even[k];
    out[2 * k + 1] = odd[k];
  }
  if (size % 2 != 0) out[size - 1] = even[pairs];
}

ZipChunkInflater::ZipChunkInflater() : decompressor_(libdeflate_alloc_decompressor()) {
  if (decompressor_ == nullptr) throw std::bad_alloc();
}

ZipChunkInflater::~ZipChunkInflater() { libdeflate_free_decompressor(decompressor_); }

void ZipChunkInflater::takeOver(exr_decode_pipeline_t& pipeline) {
  // No decompression step: the chunks are stored as they are.
  if (pipeline.decompress_fn == nullptr) return;
  pipeline.decompress_fn = &ZipChunkInflater::decompress;
  pipeline.decoding_user_data = this;
}

// The library has read the chunk and set aside its unpacked size (or, where the two sizes are
// equal, made the unpacked bytes the packed ones) before it calls this.
exr_result_t ZipChunkInflater::decompress(exr_decode_pipeline_t* pipeline) {
  auto& inflater = *static_cast<ZipChunkInflater*>(pipeline->decoding_user_data);
  return inflater.decompress(
      static_cast<const std::uint8_t*>(pipeline->packed_buffer), pipeline->chunk.packed_size,
      static_cast<std::uint8_t*>(pipeline->unpacked_buffer), pipeline->chunk.unpacked_size);
}

exr_result_t ZipChunkInflater::decompress(const std::uint8_t* packed, std::size_t packedSize,
                                          std::uint8_t* unpacked, std::size_t unpackedSize) {
  if (packedSize == 0) return EXR_ERR_SUCCESS;
  // A chunk that would not compress is stored as it is.
  if (packedSize == unpackedSize) {
    if (unpacked != packed) std::memcpy(unpacked, packed, unpackedSize);
    return EXR_ERR_SUCCESS;
  }
  if (packed == nullptr || unpacked == nullptr) return EXR_ERR_CORRUPT_CHUNK;
  try {
    predicted_.resize(unpackedSize);
  } catch (const std::bad_alloc&) {
    return EXR_ERR_OUT_OF_MEMORY;  // nothing may unwind through the library
  }
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      decompressor_, packed, packedSize, predicted_.data(), unpackedSize, &inflated);
  if (result != LIBDEFLATE_SUCCESS || inflated != unpackedSize) return EXR_ERR_CORRUPT_CHUNK;
  undoZipPredictor(predicted_.data(), unpackedSize);
  undoZipInterleave(predicted_.data(), unpackedSize, unpacked);
  return EXR_ERR_SUCCESS;
}

}  // namespace inkhost
