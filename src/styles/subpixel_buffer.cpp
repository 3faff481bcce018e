#include "styles/subpixel_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "frame/saturating_trunc.h"

namespace inkridge {
namespace {

constexpr std::int32_t kMaxSupersampling = 4;

// True when the eight bytes from position i are 0 in each of the s rows.
bool wordsAreZero(const std::uint8_t* const* rows, std::int32_t s, std::int64_t i) {
  std::uint64_t any = 0;
  for (std::int32_t r = 0; r < s; ++r) {
    std::uint64_t word;
    std::memcpy(&word, rows[r] + i, sizeof word);
    any |= word;
  }
  return any == 0;
}

// Counts, for each of the eight sub-pixel columns from bx, how many of the s rows mark it;
// false when none does. A byte is folded onto its lowest bit, so that any nonzero byte counts
// once, and the eight counts are summed side by side in one word (each at most 4).
bool columnCounts(const std::uint8_t* const* rows, std::int32_t s, std::int64_t bx,
                  std::uint8_t (&counts)[8]) {
  std::uint64_t sum = 0;
  for (std::int32_t r = 0; r < s; ++r) {
    std::uint64_t word;
    std::memcpy(&word, rows[r] + bx, sizeof word);
    word |= word >> 4;
    word |= word >> 2;
    word |= word >> 1;
    sum += word & 0x0101010101010101ull;
  }
  std::memcpy(counts, &sum, sizeof counts);
  return sum != 0;
}

// Each channel value c darkened by a shade a (0 to 255) is (c * a + 127) div 255; for one
// count of covered sub-pixels, and so one shade, the 256 results are looked up.
using DarkenedValues = std::array<std::uint8_t, 256>;

void shadePixel(std::uint8_t* line, std::int32_t x, const DarkenedValues& darkened) {
  std::uint8_t* pixel = line + 3 * x;
  for (int c = 0; c < 3; ++c) pixel[c] = darkened[pixel[c]];
}

// Darkens pixels x to end - 1 of one image row, all in one stretch, by the coverage of their
// blocks. rows[0..s-1] point at the stretch's first byte in each of the block's s rows, and
// `bytes` bytes from there belong to the stretch; words are read only inside it, since the
// bytes beyond may be unwritten. An uncovered pixel stays as it is, since (c * 255 + 127)
// div 255 is c.
void resolveRun(const std::uint8_t* const* rows, std::int32_t s, std::int64_t bytes,
                const DarkenedValues* darkenedFor, std::uint8_t* line, std::int32_t x,
                std::int32_t end) {
  const std::int32_t pixelsPerWord = 8 / s;
  const std::int32_t firstPixel = x;
  while (x < end) {
    const std::int64_t bx = static_cast<std::int64_t>(s) * (x - firstPixel);
    // The pixels of a whole word at once; strokes cover little, so most words are empty.
    if (bx + 8 <= bytes) {
      std::uint8_t counts[8];
      if (columnCounts(rows, s, bx, counts)) {
        for (std::int32_t p = 0; p < pixelsPerWord; ++p) {
          std::int32_t n = 0;
          for (std::int32_t i = 0; i < s; ++i) n += counts[p * s + i];
          if (n != 0) shadePixel(line, x + p, darkenedFor[n]);
        }
      }
      x += pixelsPerWord;
      continue;
    }
    std::int32_t n = 0;
    for (std::int32_t r = 0; r < s; ++r) {
      for (std::int32_t i = 0; i < s; ++i) n += rows[r][bx + i] != 0 ? 1 : 0;
    }
    if (n != 0) shadePixel(line, x, darkenedFor[n]);
    ++x;
  }
}

// At s = 4 a large picture's sub-pixels can outnumber a 32-bit address space; such a buffer
// cannot be had, and cutting its size down would let the stamps write past its end.
std::size_t byteCountFor(std::int64_t width, std::int64_t height) {
  const std::int64_t count = width * height;
  if constexpr (sizeof(std::size_t) < sizeof(std::int64_t)) {
    if (count > static_cast<std::int64_t>(std::numeric_limits<std::size_t>::max())) {
      throw BadAllocation();
    }
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

SubpixelBuffer::SubpixelBuffer(std::int64_t width, std::int64_t height)
    : width_(width),
      height_(height),
      stretches_((width + kStretch - 1) / kStretch),
      bytes_(byteCountFor(width, height)),
      touched_(byteCountFor(stretches_, height)),
      marked_(byteCountFor(height, 1)) {
  std::memset(touched_.data(), 0, touched_.size());
  std::memset(marked_.data(), 0, marked_.size() * sizeof(MarkedRun));
}

void SubpixelBuffer::setRun(std::int64_t by, std::int64_t first, std::int64_t end) {
  for (std::int64_t stretch = first / kStretch; stretch <= (end - 1) / kStretch; ++stretch)
    touch(stretch, by);
  std::memset(bytes_.data() + index(first, by), 1, static_cast<std::size_t>(end - first));
}

void SubpixelBuffer::markLongRun(std::int64_t by, std::int64_t first, std::int64_t end) {
  MarkedRun& known = marked_[static_cast<std::size_t>(by)];
  if (first >= known.first && end <= known.end) return;
  setRun(by, first, end);
  // Runs that overlap or meet make one; otherwise the longer is kept. Rows are narrower than
  // 2^31 bytes: a buffer is at most four times a picture's 65535 pixels wide.
  if (first <= known.end && end >= known.first) {
    known = {static_cast<std::int32_t>(std::min<std::int64_t>(first, known.first)),
             static_cast<std::int32_t>(std::max<std::int64_t>(end, known.end))};
  } else if (end - first > known.end - known.first) {
    known = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(end)};
  }
  if (known.first == 0 && known.end == width_) ++fullRows_;
}

// Made by the compiler: each n's root is the last one's, or one more from a whole square on.
constexpr std::array<std::uint16_t, kTabledRoots> tabledRoots() {
  std::array<std::uint16_t, kTabledRoots> roots{};
  std::uint16_t k = 0;
  for (std::int64_t n = 0; n < kTabledRoots; ++n) {
    if ((k + 1) * (k + 1) <= n) ++k;
    roots[static_cast<std::size_t>(n)] = k;
  }
  return roots;
}

const std::array<std::uint16_t, kTabledRoots> kWholeSquareRoots = tabledRoots();

std::int64_t wholeSquareRootOfLarge(std::int64_t n) {
  // The double root is within one of the answer for every n a disc can have; the steps settle
  // it exactly.
  auto k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (k > 0 && k * k > n) --k;
  while ((k + 1) * (k + 1) <= n) ++k;
  return k;
}

void resolveCoverage(const SubpixelBuffer& coverage, std::int32_t s, ByteImage& image,
                     double gamma) {
  // The shade depends only on how many of the s * s sub-pixels are covered.
  DarkenedValues darkenedFor[kMaxSupersampling * kMaxSupersampling + 1];
  const std::int32_t blockSize = s * s;
  for (std::int32_t n = 1; n <= blockSize; ++n) {
    const double uncovered = 1 - static_cast<double>(n) / static_cast<double>(blockSize);
    const std::int32_t shade = saturatingTrunc(255 * std::pow(uncovered, 1 / gamma) + 0.5);
    for (std::int32_t c = 0; c < 256; ++c)
      darkenedFor[n][static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>((c * shade + 127) / 255);
  }
  // Every pixel is computed on its own, so rows may go outermost for the sake of the cache.
  // A block row whose stretch was never written reads as these zeros.
  static constexpr std::array<std::uint8_t, SubpixelBuffer::kStretch> kUnwritten{};
  const std::int64_t bufferWidth = coverage.width();
  const std::int64_t stretchPixels = SubpixelBuffer::kStretch / s;
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* line = image.pixels + static_cast<std::size_t>(y) * image.stride;
    const std::uint8_t* flags[kMaxSupersampling];
    for (std::int32_t r = 0; r < s; ++r)
      flags[r] = coverage.stretchFlags(static_cast<std::int64_t>(s) * y + r);
    for (std::int64_t stretch = 0; stretch < coverage.stretchCount(); ++stretch) {
      // Most of a row was never written: eight stretches whose flags are all 0 go at once.
      while (stretch + 8 <= coverage.stretchCount() && wordsAreZero(flags, s, stretch))
        stretch += 8;
      if (stretch >= coverage.stretchCount()) break;
      const std::int64_t first = stretch * SubpixelBuffer::kStretch;
      const std::uint8_t* rows[kMaxSupersampling];
      bool touched = false;
      for (std::int32_t r = 0; r < s; ++r) {
        const std::int64_t by = static_cast<std::int64_t>(s) * y + r;
        const bool written = coverage.stretchTouched(stretch, by);
        rows[r] = written ? coverage.row(by) + first : kUnwritten.data();
        touched = touched || written;
      }
      if (!touched) continue;
      const auto end = static_cast<std::int32_t>(
          std::min<std::int64_t>(image.width, (stretch + 1) * stretchPixels));
      resolveRun(rows, s, std::min(SubpixelBuffer::kStretch, bufferWidth - first), darkenedFor,
                 line, static_cast<std::int32_t>(stretch * stretchPixels), end);
    }
  }
}

}  // namespace inkridge
