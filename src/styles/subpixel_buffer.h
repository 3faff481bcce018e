// One byte per sub-pixel of the supersampled line image: the coverage that the styles stamp,
// and the pencil's pressure. It remembers which stretches of kStretch bytes of each row were
// ever written, so that passes over the buffer can leave out those still all 0: strokes cover
// little of a picture. For the same reason a stretch is cleared only when it is first written:
// most of the buffer's memory is never even touched.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/byte_image.h"
#include "host/host_memory.h"

namespace inkridge {

class SubpixelBuffer {
 public:
  // width x height bytes, all 0, row by row; BadAllocation when they cannot be had.
  SubpixelBuffer(std::int64_t width, std::int64_t height);

  // A stretch holds whole pixels at every supersampling factor, 1 to 4.
  static constexpr std::int64_t kStretch = 48;

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }

  bool contains(std::int64_t bx, std::int64_t by) const {
    return bx >= 0 && bx < width_ && by >= 0 && by < height_;
  }
  // (bx, by) must lie inside. Handing out the byte counts as writing its stretch.
  std::uint8_t& at(std::int64_t bx, std::int64_t by) {
    touch(bx / kStretch, by);
    return bytes_[index(bx, by)];
  }
  std::uint8_t at(std::int64_t bx, std::int64_t by) const {
    return stretchTouched(bx / kStretch, by) ? bytes_[index(bx, by)] : 0;
  }
  // Row by's bytes as stored: only those of its written stretches hold their values, any other
  // byte is unspecified (it reads as 0 through at).
  const std::uint8_t* row(std::int64_t by) const { return bytes_.data() + index(0, by); }
  // Sets the byte to 1 when (bx, by) lies inside; stamps that overlap the border are clipped.
  void mark(std::int64_t bx, std::int64_t by) {
    if (contains(bx, by)) at(bx, by) = 1;
  }
  // Sets bytes first to last of row by to 1, the part that lies inside; a stamp's row at once.
  // A long run inside one already marked costs nothing, so that large stamps over one another
  // do not write the same bytes again and again.
  // Inline, since most stamps are small discs whose rows are a few bytes each.
  void markRow(std::int64_t by, std::int64_t first, std::int64_t last) {
    if (by < 0 || by >= height_) return;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, width_ - 1);
    if (first > last) return;
    const std::int64_t end = last + 1;
    // Short runs cost little however often they repeat: only long ones are kept track of.
    if (end - first < kTrackedRun) {
      setShortRun(by, first, end);
      return;
    }
    markLongRun(by, first, end);
  }
  // markRow for each of the rows of a small stamp wholly inside the buffer, whose bounds were
  // checked once for all rows: rows top to top + 2r, row top + i from column ox - reach[i] to
  // ox + reach[i], none reaching beyond ox - r or ox + r, and 2r + 1 at most kLongestShortRun.
  // A stamp within one stretch, as most small ones are, touches that one stretch in each row.
  void markSmallStamp(std::int64_t ox, std::int64_t top, std::int64_t r,
                      const std::int64_t* reach) {
    const std::int64_t stretch = (ox - r) / kStretch;
    if (stretch != (ox + r) / kStretch) {
      for (std::int64_t i = 0; i <= 2 * r; ++i)
        setShortRun(top + i, ox - reach[i], ox + reach[i] + 1);
      return;
    }
    std::uint8_t* row = bytes_.data() + index(ox, top);
    for (std::int64_t i = 0; i <= 2 * r; ++i, row += width_) {
      touch(stretch, top + i);
      fillOnes(row - reach[i], 2 * reach[i] + 1);
    }
  }
  // The longest row that markSmallStamp takes.
  static constexpr std::int64_t kLongestShortRun = 63;
  // True once markRow has set every byte in long runs: no stamp can change the buffer any
  // more. (Small stamps cost little; it is large ones that can cover everything many times.)
  bool full() const { return fullRows_ == height_; }
  // False when no byte of stretch `stretch` (columns from stretch * kStretch on) of row by was
  // ever handed out for writing: it is all 0.
  bool stretchTouched(std::int64_t stretch, std::int64_t by) const {
    return touched_[stretchIndex(stretch, by)] != 0;
  }
  std::int64_t stretchCount() const { return stretches_; }
  // Row by's written-flags, one byte per stretch (0: never written), for passes that skip
  // many unwritten stretches at a time.
  const std::uint8_t* stretchFlags(std::int64_t by) const {
    return touched_.data() + stretchIndex(0, by);
  }

 private:
  std::size_t index(std::int64_t bx, std::int64_t by) const {
    return static_cast<std::size_t>(bx + by * width_);
  }
  std::size_t stretchIndex(std::int64_t stretch, std::int64_t by) const {
    return static_cast<std::size_t>(stretch + by * stretches_);
  }
  void touch(std::int64_t stretch, std::int64_t by) {
    std::uint8_t& touched = touched_[stretchIndex(stretch, by)];
    if (touched != 0) return;
    touched = 1;
    const std::int64_t first = stretch * kStretch;
    std::memset(bytes_.data() + index(first, by), 0,
                static_cast<std::size_t>(std::min(kStretch, width_ - first)));
  }
  // Sets columns first to before end of row by, all inside, to 1.
  void setRun(std::int64_t by, std::int64_t first, std::int64_t end);
  // setRun for fewer than kTrackedRun columns: a library call for a few bytes would cost more
  // than the bytes, so they are written as at most two overlapping words of ones.
  void setShortRun(std::int64_t by, std::int64_t first, std::int64_t end) {
    for (std::int64_t stretch = first / kStretch; stretch <= (end - 1) / kStretch; ++stretch)
      touch(stretch, by);
    fillOnes(bytes_.data() + index(first, by), end - first);
  }
  static void fillOnes(std::uint8_t* p, std::int64_t n) {
    if (n >= 16) {
      std::memset(p, 1, static_cast<std::size_t>(n));
    } else if (n >= 8) {
      storeOnes<std::uint64_t>(p, n);
    } else if (n >= 4) {
      storeOnes<std::uint32_t>(p, n);
    } else if (n >= 2) {
      storeOnes<std::uint16_t>(p, n);
    } else {
      *p = 1;
    }
  }
  // Sets n bytes from p to 1, sizeof(Word) <= n <= 2 sizeof(Word): one word at each end.
  template <class Word>
  static void storeOnes(std::uint8_t* p, std::int64_t n) {
    const auto ones = static_cast<Word>(0x0101010101010101ull);
    std::memcpy(p, &ones, sizeof ones);
    std::memcpy(p + n - static_cast<std::int64_t>(sizeof ones), &ones, sizeof ones);
  }
  // markRow's part for a run of at least kTrackedRun columns, clipped to the row.
  void markLongRun(std::int64_t by, std::int64_t first, std::int64_t end);

  std::int64_t width_;
  std::int64_t height_;
  std::int64_t stretches_;  // per row
  HostArray<std::uint8_t> bytes_;
  HostArray<std::uint8_t> touched_;  // one per stretch, row by row
  // Runs of at least this many bytes are remembered.
  static constexpr std::int64_t kTrackedRun = kLongestShortRun + 1;
  // Per row, columns from `first` to before `end` that markRow has set: the longest run of
  // long runs it knows of. Coverage bytes are only ever set to 1, so what it knows stays true.
  struct MarkedRun {
    std::int32_t first;
    std::int32_t end;
  };
  HostArray<MarkedRun> marked_;
  std::int64_t fullRows_ = 0;  // rows whose known run is the whole row
};

// The offsets from -r to r of a stamp at position p (along one axis) that can land on
// sub-pixels 0 to size - 1, with a margin for the rounding of offset + p; all of them when p is
// no finite number. Stamps visit only these, so that a radius far beyond its range costs no
// more than the buffer's size, and mark the same sub-pixels as over the whole span.
struct OffsetSpan {
  std::int64_t first;
  std::int64_t last;
};
inline OffsetSpan offsetsOver(std::int64_t r, double p, std::int64_t size) {
  if (!std::isfinite(p)) return {-r, r};
  const double first = std::max(static_cast<double>(-r), std::floor(-p) - 2);
  const double last =
      std::min(static_cast<double>(r), std::ceil(static_cast<double>(size) - p) + 2);
  if (first > last) return {1, 0};
  return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
}
// The same span for a whole position p, in whole numbers: there floor and ceil change nothing,
// and they are costly on a processor without a rounding instruction.
inline OffsetSpan offsetsOver(std::int64_t r, std::int64_t p, std::int64_t size) {
  const std::int64_t first = std::max(-r, -p - 2);
  const std::int64_t last = std::min(r, size - p + 2);
  if (first > last) return {1, 0};
  return {first, last};
}

// The largest k from 0 on with k * k <= n, for n >= 0: how far a disc's row reaches. Most
// discs are small, so the roots of small n come from a table.
constexpr std::int64_t kTabledRoots = 4096;
extern const std::array<std::uint16_t, kTabledRoots> kWholeSquareRoots;
std::int64_t wholeSquareRootOfLarge(std::int64_t n);
inline std::int64_t wholeSquareRoot(std::int64_t n) {
  return n < kTabledRoots ? kWholeSquareRoots[static_cast<std::size_t>(n)]
                          : wholeSquareRootOfLarge(n);
}

// Darkens each pixel of the image by the share of its s x s block of sub-pixels that the
// coverage marks, along a gamma curve. s is 1 to 4; the buffer is s times the image's size
// each way.
void resolveCoverage(const SubpixelBuffer& coverage, std::int32_t s, ByteImage& image,
                     double gamma);

}  // namespace inkridge
