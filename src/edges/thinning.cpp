#include "edges/thinning.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "edges/ring_order.h"
#include "host/host_memory.h"

namespace inkridge {
namespace {

constexpr std::uint8_t kMark = 255;

// Neighbourhood codes: neighbour k of the ring contributes bit 8 - k, the centre bit 0, so a
// marked centre always gives an odd code.
using CodeTable = std::array<bool, 512>;

template <std::size_t N>
constexpr CodeTable tableOf(const std::array<std::uint16_t, N>& codes) {
  CodeTable table{};
  for (std::uint16_t code : codes) table[code] = true;
  return table;
}

// Marked pixels with these codes may be deleted: their marked neighbours stay connected
// without them.
constexpr std::array<std::uint16_t, 46> kCandidateCodes{
    11,  15,  27,  29,  31,  41,  45,  57,  61,  63,  109, 113, 121, 125, 127, 131,
    135, 161, 225, 241, 249, 253, 263, 267, 271, 283, 287, 319, 383, 387, 391, 399,
    415, 449, 451, 455, 463, 479, 481, 483, 487, 497, 499, 503, 505, 509};

// Codes over the candidate mask for which a candidate survives the pass. Neither table is
// symmetric; they are meant for exactly this neighbour order.
constexpr std::array<std::uint16_t, 173> kKeepCodes{
    3,   5,   7,   13,  17,  25,  27,  43,  45,  47,  49,  57,  59,  61,  63,  71,  75,  77,
    79,  83,  85,  87,  91,  93,  95,  97,  101, 107, 115, 117, 119, 121, 123, 125, 127, 129,
    135, 139, 143, 147, 149, 151, 155, 157, 159, 163, 165, 167, 169, 173, 179, 181, 183, 185,
    187, 189, 191, 193, 197, 203, 211, 213, 215, 219, 221, 223, 227, 229, 233, 243, 245, 247,
    249, 251, 253, 255, 259, 267, 275, 277, 279, 281, 285, 287, 293, 295, 297, 299, 301, 303,
    305, 309, 311, 313, 315, 317, 319, 325, 327, 329, 331, 333, 335, 337, 339, 341, 343, 345,
    347, 349, 351, 357, 359, 361, 363, 365, 367, 369, 371, 373, 375, 377, 379, 381, 383, 385,
    395, 401, 403, 405, 407, 413, 415, 419, 421, 423, 425, 429, 431, 437, 439, 441, 443, 445,
    447, 453, 455, 457, 459, 461, 463, 465, 467, 469, 471, 473, 475, 477, 479, 485, 487, 489,
    491, 493, 495, 497, 499, 501, 503, 505, 507, 509, 511};

// Guards the lists against a lost or mistyped entry: a marked centre makes every code odd.
template <std::size_t N>
constexpr bool increasingOddCodes(const std::array<std::uint16_t, N>& codes) {
  for (std::size_t i = 0; i < N; ++i) {
    if (codes[i] % 2 == 0 || codes[i] > 511 || (i > 0 && codes[i] <= codes[i - 1])) return false;
  }
  return true;
}
static_assert(increasingOddCodes(kCandidateCodes) && increasingOddCodes(kKeepCodes));

constexpr CodeTable kCandidate = tableOf(kCandidateCodes);
constexpr CodeTable kKeep = tableOf(kKeepCodes);

// The code of the element at `centre` in a plane whose neighbours lie `columnStep` and
// `rowStep` elements away.
template <class IsSet>
unsigned neighbourhoodCode(const std::uint8_t* centre, std::ptrdiff_t columnStep,
                           std::ptrdiff_t rowStep, IsSet isSet) {
  unsigned code = 0;
  for (std::size_t k = 0; k < kRingColumn.size(); ++k) {
    const std::uint8_t* neighbour = centre + kRingColumn[k] * columnStep + kRingRow[k] * rowStep;
    code = (code << 1) | (isSet(*neighbour) ? 1u : 0u);
  }
  return (code << 1) | (isSet(*centre) ? 1u : 0u);
}

bool isMark(std::uint8_t value) { return value == kMark; }
bool isCandidate(std::uint8_t value) { return value != 0; }

// Calls visit(offset) for every byte of [begin, end) equal to `value`, in order. Marks and
// candidates are sparse, so finding them with memchr beats testing every pixel.
template <class Visit>
void forEachByteEqual(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t value,
                      Visit visit) {
  for (const std::uint8_t* at = begin; at < end; ++at) {
    at = static_cast<const std::uint8_t*>(
        std::memchr(at, value, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return;
    visit(static_cast<std::size_t>(at - begin));
  }
}

// The mask of interior marked pixels whose neighbourhood in the source allows deletion. A
// pass's decisions read only the source and this finished mask, so the scanning order does
// not matter: both scans run row by row and visit only the pixels that can change.
void markCandidates(const ByteImage& source, std::size_t channel, std::uint8_t* mask) {
  const std::int32_t w = source.width, h = source.height;
  const std::ptrdiff_t stride = source.stride;
  if (w < 3) return;
  for (std::int32_t y = 1; y <= h - 2; ++y) {
    // The interior pixels of the row, 1 to w - 2. An unmarked centre has an even code, which
    // no candidate has, so only marked centres are looked at.
    const std::uint8_t* interior = source.pixels + y * stride + 3;
    std::uint8_t* maskRow = mask + static_cast<std::size_t>(y) * w;
    forEachByteEqual(interior, interior + 3 * (w - 2), kMark, [&](std::size_t offset) {
      if (offset % 3 != channel) return;  // a mark of another channel, or a depth of 255
      const std::uint8_t* centre = interior + offset;
      maskRow[offset / 3 + 1] = kCandidate[neighbourhoodCode(centre, 3, stride, isMark)] ? 1 : 0;
    });
  }
}

bool deleteUnkeptCandidates(const ByteImage& source, ByteImage& destination, std::size_t channel,
                            const std::uint8_t* mask) {
  const std::int32_t w = source.width, h = source.height;
  bool changed = false;
  if (w < 3) return changed;
  for (std::int32_t y = 1; y <= h - 2; ++y) {
    const std::uint8_t* sourceRow = source.pixels + static_cast<std::size_t>(y) * source.stride;
    std::uint8_t* destinationRow =
        destination.pixels + static_cast<std::size_t>(y) * destination.stride;
    std::memcpy(destinationRow + 3, sourceRow + 3, 3 * static_cast<std::size_t>(w - 2));
    const std::uint8_t* maskRow = mask + static_cast<std::size_t>(y) * w;
    // Mask entries are 0 or 1, and only marked pixels are candidates.
    forEachByteEqual(maskRow + 1, maskRow + w - 1, 1, [&](std::size_t offset) {
      const std::size_t x = offset + 1;
      const std::size_t byte = 3 * x + channel;
      if (!isMark(sourceRow[byte])) return;
      if (!kKeep[neighbourhoodCode(maskRow + x, 1, w, isCandidate)]) {
        destinationRow[byte] = 0;
        changed = true;
      }
    });
  }
  return changed;
}

}  // namespace

bool thinningPass(const ByteImage& source, ByteImage& destination, LineKind kind) {
  destination.create(source.width, source.height, 0);
  HostArray<std::uint8_t> mask(static_cast<std::size_t>(source.width) * source.height);
  std::fill_n(mask.data(), mask.size(), std::uint8_t{0});
  const auto channel = static_cast<std::size_t>(kind);
  markCandidates(source, channel, mask.data());
  return deleteUnkeptCandidates(source, destination, channel, mask.data());
}

void thinEdges(ByteImage& edgeMap) {
  ByteImage temporary;
  temporary.create(edgeMap.width, edgeMap.height, 0);
  ByteImage* source = &edgeMap;
  ByteImage* destination = &temporary;
  // The silhouettes are thinned until stable before the creases are touched; each phase ends
  // with a pass that deletes nothing.
  for (LineKind kind : {LineKind::silhouette, LineKind::crease}) {
    bool changed = true;
    while (changed) {
      changed = thinningPass(*source, *destination, kind);
      std::swap(source, destination);
    }
  }
  if (source == &temporary) std::memcpy(edgeMap.pixels, temporary.pixels, temporary.byteCount());
}

}  // namespace inkridge
