#include "edges/thinning.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "edges/marked_pixels.h"
#include "edges/ring_order.h"
#include "edges/thinning_codes.h"
#include "frame/line_kind.h"
#include "host/host_memory.h"

namespace inkridge {
namespace {

// The candidate mask's bits: whether the pixel may be deleted in the coming pass, and whether
// it is already on that pass's list of pixels to test.
constexpr std::uint8_t kCandidateBit = 1;
constexpr std::uint8_t kQueuedBit = 2;

// Every pass leaves the map's outermost rows and columns 0; a map without interior keeps
// nothing at all. A mark on the border still counts for the first pass's codes.
void clearBorder(ByteImage& map) {
  if (map.width < 3 || map.height < 3) {
    std::memset(map.pixels, 0, map.byteCount());
    return;
  }
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(map.width);
  std::memset(map.pixels, 0, rowBytes);
  std::memset(map.pixels + static_cast<std::size_t>(map.height - 1) * map.stride, 0, rowBytes);
  for (std::int32_t y = 1; y < map.height - 1; ++y) {
    std::uint8_t* row = map.pixels + static_cast<std::size_t>(y) * map.stride;
    std::memset(row, 0, 3);
    std::memset(row + rowBytes - 3, 0, 3);
  }
}

// A pass of the parallel thinning decides each pixel from its 5 x 5 block of the map alone
// (its own code and the candidate state of its neighbours, which read their 3 x 3 blocks). So
// after the first pass over every mark, a pass need only test the marks within two pixels of
// the previous pass's deletions: every other pixel would decide as before, and keep. The map
// changes in place once all of a pass's decisions are made, which gives exactly the maps of
// whole-map passes.
class ThinningPlane {
 public:
  ThinningPlane(ByteImage& map, std::size_t channel, std::uint8_t* mask)
      : map_(map), channel_(channel), mask_(mask), width_(map.width), height_(map.height) {}

  // Runs passes until one deletes nothing. The first pass of the first channel also clears
  // the map's border, which every pass's output has as 0.
  void thin(HostVector<std::uint32_t>& tested, HostVector<std::uint32_t>& deleted,
            bool firstPassClearsBorder) {
    tested.clear();
    std::memset(mask_, 0, static_cast<std::size_t>(width_) * height_);
    for (std::int32_t y = 1; y < height_ - 1; ++y) {
      forEachInteriorMark(map_, y, channel_, [&](std::int32_t x) {
        const std::uint32_t p = pixel(x, y);
        if (!kThinningCandidate[markCode(p)]) return;
        mask_[p] = kCandidateBit;
        tested.push_back(p);
      });
    }
    for (bool first = true;; first = false) {
      deleted.clear();
      for (std::uint32_t p : tested) {
        mask_[p] &= static_cast<std::uint8_t>(~kQueuedBit);
        if ((mask_[p] & kCandidateBit) != 0 && !kThinningKeep[candidateCode(p)]) {
          deleted.push_back(p);
        }
      }
      const bool borderCleared = first && firstPassClearsBorder;
      if (borderCleared) clearBorder(map_);
      if (deleted.empty()) return;
      for (std::uint32_t p : deleted) {
        markByte(p) = 0;
        mask_[p] = 0;
      }
      for (std::uint32_t p : deleted) updateCandidatesAround(p);
      if (borderCleared) updateCandidatesNearBorder();
      tested.clear();
      for (std::uint32_t p : deleted) queueCandidatesAround(p, tested);
      if (borderCleared) queueCandidatesNearBorder(tested);
    }
  }

 private:
  std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) +
           static_cast<std::uint32_t>(x);
  }
  std::int32_t column(std::uint32_t p) const { return static_cast<std::int32_t>(p % width_); }
  std::int32_t row(std::uint32_t p) const { return static_cast<std::int32_t>(p / width_); }
  bool interior(std::int32_t x, std::int32_t y) const {
    return x >= 1 && y >= 1 && x < width_ - 1 && y < height_ - 1;
  }

  std::uint8_t& markByte(std::uint32_t p) const {
    return map_.pixels[static_cast<std::size_t>(row(p)) * map_.stride +
                       3 * static_cast<std::size_t>(column(p)) + channel_];
  }
  bool isMark(std::uint32_t p) const { return markByte(p) == kEdgeMark; }

  // The codes of an interior pixel over the marks and over the candidate mask, neighbours in
  // ring order and then the centre.
  unsigned markCode(std::uint32_t p) const {
    const std::uint8_t* centre = &markByte(p);
    unsigned value = 0;
    for (std::size_t k = 0; k < kRingColumn.size(); ++k) {
      const std::ptrdiff_t offset = kRingRow[k] * map_.stride + 3 * kRingColumn[k];
      value = (value << 1) | (centre[offset] == kEdgeMark ? 1u : 0u);
    }
    return (value << 1) | (*centre == kEdgeMark ? 1u : 0u);
  }
  unsigned candidateCode(std::uint32_t p) const {
    const std::uint8_t* centre = mask_ + p;
    unsigned value = 0;
    for (std::size_t k = 0; k < kRingColumn.size(); ++k) {
      const std::ptrdiff_t offset = kRingRow[k] * width_ + kRingColumn[k];
      value = (value << 1) | (centre[offset] & kCandidateBit);
    }
    return (value << 1) | (*centre & kCandidateBit);
  }

  // A deletion changes the codes of its 3 x 3 block only, and clearing the border those of
  // the interior pixels next to it.
  void updateCandidatesAround(std::uint32_t p) {
    updateCandidatesIn(column(p) - 1, row(p) - 1, column(p) + 1, row(p) + 1);
  }
  void updateCandidatesNearBorder() {
    updateCandidatesIn(1, 1, width_ - 2, 1);
    updateCandidatesIn(1, height_ - 2, width_ - 2, height_ - 2);
    updateCandidatesIn(1, 1, 1, height_ - 2);
    updateCandidatesIn(width_ - 2, 1, width_ - 2, height_ - 2);
  }
  void updateCandidatesIn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    for (std::int32_t y = y0; y <= y1; ++y) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        if (!interior(x, y)) continue;
        const std::uint32_t q = pixel(x, y);
        const std::uint8_t candidate =
            isMark(q) && kThinningCandidate[markCode(q)] ? kCandidateBit : 0;
        mask_[q] = static_cast<std::uint8_t>((mask_[q] & kQueuedBit) | candidate);
      }
    }
  }

  // The candidates within two pixels of a change, each listed once.
  void queueCandidatesAround(std::uint32_t p, HostVector<std::uint32_t>& tested) {
    queueCandidatesIn(column(p) - 2, row(p) - 2, column(p) + 2, row(p) + 2, tested);
  }
  void queueCandidatesNearBorder(HostVector<std::uint32_t>& tested) {
    queueCandidatesIn(1, 1, width_ - 2, 2, tested);
    queueCandidatesIn(1, height_ - 3, width_ - 2, height_ - 2, tested);
    queueCandidatesIn(1, 1, 2, height_ - 2, tested);
    queueCandidatesIn(width_ - 3, 1, width_ - 2, height_ - 2, tested);
  }
  void queueCandidatesIn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         HostVector<std::uint32_t>& tested) {
    for (std::int32_t y = y0; y <= y1; ++y) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        if (!interior(x, y)) continue;
        const std::uint32_t q = pixel(x, y);
        if (mask_[q] != kCandidateBit) continue;  // no candidate, or listed already
        mask_[q] |= kQueuedBit;
        tested.push_back(q);
      }
    }
  }

  ByteImage& map_;
  std::size_t channel_;
  std::uint8_t* mask_;
  std::int32_t width_;
  std::int32_t height_;
};

}  // namespace

void thinEdges(ByteImage& edgeMap) {
  if (edgeMap.width < 3 || edgeMap.height < 3) {
    clearBorder(edgeMap);
    return;
  }
  HostArray<std::uint8_t> mask(static_cast<std::size_t>(edgeMap.width) * edgeMap.height);
  HostVector<std::uint32_t> tested;
  HostVector<std::uint32_t> deleted;
  // The silhouettes are thinned until stable before the creases are touched.
  for (LineKind kind : {LineKind::silhouette, LineKind::crease}) {
    ThinningPlane(edgeMap, static_cast<std::size_t>(kind), mask.data())
        .thin(tested, deleted, kind == LineKind::silhouette);
  }
}

}  // namespace inkridge
