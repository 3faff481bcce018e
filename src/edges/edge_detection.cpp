#include "edges/edge_detection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace inkridge {
namespace {

// Every pixel's result depends only on its 3 x 3 block, and the block's nearest and farthest
// distance, highest id and background are minima, maxima and unions, which can be taken over
// its three rows first and then over its three columns. So each row of samples is summarised
// once, into one of three rows that the host lends for the frame; each row of centres then
// goes in strips of a few dozen pixels through a chain of plain loops over short arrays on
// the stack, which the compiler runs four or two pixels at a time with SSE2 alone; a strip
// whose centres are all background is passed over, as detection leaves it 0. The loops
// are free of branches: where a test needs a choice, its flags are floats, 1 or 0, combined by
// minimum and maximum, since with SSE2 the compiler vectorises comparisons of doubles only
// into floating-point lanes, and products of flags would bring branches back.

constexpr std::uint8_t kMark = 255;
constexpr std::int32_t kNoSurface = -1;
constexpr std::int32_t kLowestId = std::numeric_limits<std::int32_t>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where the processor has 512-bit or 256-bit vectors, the whole detection (every loop inlined
// into it) runs sixteen or eight floats, eight or four doubles, to a vector instead of four or
// two; the operations are the same separate IEEE ones (the build forbids contraction into
// fused multiply-adds), so the bytes are those of the plain version. The version is chosen at
// load time, which needs the ELF loader's indirect functions; that also keeps the wide
// versions from 32-bit Windows, whose stack is not aligned for their spills.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__ELF__) && !defined(__clang__)
#define INKRIDGE_DETECTION_LANES \
  __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define INKRIDGE_DETECTION_LANES
#endif

constexpr std::size_t kStripWidth = 64;  // centres; the strip's samples are two columns wider
constexpr std::size_t kStripColumns = kStripWidth + 2;

template <class T>
T smaller(T a, T b) {
  return a < b ? a : b;
}
template <class T>
T larger(T a, T b) {
  return a > b ? a : b;
}

struct Limits {
  double depthThreshold;
  double cosLimit;
  double fadeNear;
  double fadeFar;
  bool idChangeIsCrease;
};

// One row of samples, as the blocks use them: the distance of a surface sample both as a
// candidate nearest and as a candidate farthest (infinitely far and infinitely near for
// background and for undefined distances, which the block's comparisons pass over), the id of
// a surface sample as a candidate highest id (the lowest id for background), and whether it
// is background. Each row is summarised once, for the three rows of blocks it belongs to.
struct RowSummary {
  explicit RowSummary(std::size_t width)
      : nearest(width), farthest(width), highestId(width), background(width) {}

  HostArray<float> nearest;
  HostArray<float> farthest;
  HostArray<std::int32_t> highestId;
  HostArray<std::int32_t> background;  // 0 or 1
  // Whether every surface normal of the row is within the size the float estimate of the
  // normal test is bounded for.
  bool normalsBounded = false;
};

// Normals of surfaces have components of at most 1; the float estimate of a dot product is
// bounded for components up to this size.
constexpr float kBoundedComponent = 1.5f;

struct SampleRow {
  const std::int32_t* id;
  const float* distance;
  const float* normalX;
  const float* normalY;
  const float* normalZ;
};

void summariseRow(const SampleRow& row, std::size_t columns, RowSummary& summary) {
  const std::int32_t* ids = row.id;
  const float* distances = row.distance;
  float* nearest = summary.nearest.data();
  float* farthest = summary.farthest.data();
  std::int32_t* highestId = summary.highestId.data();
  std::int32_t* background = summary.background.data();
  for (std::size_t c = 0; c < columns; ++c) {
    const float d = distances[c];
    const bool surface = ids[c] != kNoSurface;
    const bool counted = surface & (d == d);
    nearest[c] = counted ? d : kInfinity;
    farthest[c] = counted ? d : -kInfinity;
    highestId[c] = surface ? ids[c] : kLowestId;
    background[c] = surface ? 0 : 1;
  }
  const float* x = row.normalX;
  const float* y = row.normalY;
  const float* z = row.normalZ;
  std::int32_t unbounded = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const float size = larger(larger(std::fabs(x[c]), std::fabs(y[c])), std::fabs(z[c]));
    unbounded |= ((ids[c] != kNoSurface) & !(size <= kBoundedComponent)) ? 1 : 0;
  }
  summary.normalsBounded = unbounded == 0;
}

// The three rows of each column of a strip's blocks, combined.
struct ColumnSummaries {
  float nearest[kStripColumns];
  float farthest[kStripColumns];
  std::int32_t highestId[kStripColumns];
  std::int32_t background[kStripColumns];
};

// Columns from `first` on. Each quantity has a loop of its own, which the compiler
// vectorises where one loop for all four would stay scalar.
void combineRows(const RowSummary* const (&rows)[3], std::size_t first, std::size_t columns,
                 ColumnSummaries& out) {
  auto row = [&](int r, const auto& array) { return array(*rows[r]) + first; };
  const auto nearest = [](const RowSummary& s) { return s.nearest.data(); };
  const auto farthest = [](const RowSummary& s) { return s.farthest.data(); };
  const auto highestId = [](const RowSummary& s) { return s.highestId.data(); };
  const auto background = [](const RowSummary& s) { return s.background.data(); };
  const float *n0 = row(0, nearest), *n1 = row(1, nearest), *n2 = row(2, nearest);
  for (std::size_t i = 0; i < columns; ++i) out.nearest[i] = smaller(smaller(n0[i], n1[i]), n2[i]);
  const float *f0 = row(0, farthest), *f1 = row(1, farthest), *f2 = row(2, farthest);
  for (std::size_t i = 0; i < columns; ++i) out.farthest[i] = larger(larger(f0[i], f1[i]), f2[i]);
  const std::int32_t *h0 = row(0, highestId), *h1 = row(1, highestId), *h2 = row(2, highestId);
  for (std::size_t i = 0; i < columns; ++i) out.highestId[i] = larger(larger(h0[i], h1[i]), h2[i]);
  const std::int32_t *b0 = row(0, background), *b1 = row(1, background), *b2 = row(2, background);
  for (std::size_t i = 0; i < columns; ++i) out.background[i] = b0[i] | b1[i] | b2[i];
}

// What each centre of a strip takes from its block: the nearest and farthest distance (the
// centre's own when it is undefined, as no comparison moves away from it), and whether a
// surface of higher id or background is near.
struct BlockSummaries {
  float nearest[kStripWidth];
  float farthest[kStripWidth];
  float higherIdNear[kStripWidth];
  float touchesBackground[kStripWidth];
  float surface[kStripWidth];
};

// Minimum and maximum over the block's surface samples do not depend on the order the samples
// are met in, except for the sign of a zero distance, which no use of the block's distances
// can tell apart. A surface of higher id is near when the block's highest surface id is above
// the centre's.
void summariseBlocks(const SampleRow& centre, const ColumnSummaries& col, std::size_t count,
                     BlockSummaries& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const float d = centre.distance[i + 1];
    const std::int32_t id = centre.id[i + 1];
    const float nearest = smaller(smaller(col.nearest[i], col.nearest[i + 1]), col.nearest[i + 2]);
    const float farthest =
        larger(larger(col.farthest[i], col.farthest[i + 1]), col.farthest[i + 2]);
    const std::int32_t highest =
        larger(larger(col.highestId[i], col.highestId[i + 1]), col.highestId[i + 2]);
    const bool defined = d == d;
    out.nearest[i] = defined ? nearest : d;
    out.farthest[i] = defined ? farthest : d;
    out.higherIdNear[i] = highest > id ? 1.0f : 0.0f;
    out.touchesBackground[i] =
        (col.background[i] | col.background[i + 1] | col.background[i + 2]) != 0 ? 1.0f : 0.0f;
    out.surface[i] = id != kNoSurface ? 1.0f : 0.0f;
  }
}

struct Marks {
  float silhouette[kStripWidth];
  float crease[kStripWidth];
  // Surface pixels that neither the depths nor the ids mark, or keep unmarked: the normals
  // decide them.
  float normalTest[kStripWidth];
};

// Silhouette: a farther surface beyond the threshold, background, or a higher id near (when
// borders are silhouettes). Otherwise, unless the pixel is on the far side of a jump, a crease
// for a higher id near, and for the rest the normal test decides.
void decideByDepthsAndIds(const SampleRow& centre, const BlockSummaries& blocks, std::size_t count,
                          const Limits& limits, Marks& marks) {
  const float idBorder = limits.idChangeIsCrease ? 0.0f : 1.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = centre.distance[i + 1];
    const double nearest = blocks.nearest[i];
    const double farthest = blocks.farthest[i];
    const float nearSide = d < farthest - limits.depthThreshold ? 1.0f : 0.0f;
    const float closeBlock = farthest - nearest > limits.depthThreshold ? 0.0f : 1.0f;
    const float border = smaller(blocks.higherIdNear[i], idBorder);
    const float silhouette =
        smaller(blocks.surface[i], larger(larger(nearSide, blocks.touchesBackground[i]), border));
    const float undecided = smaller(smaller(blocks.surface[i], 1.0f - silhouette), closeBlock);
    marks.silhouette[i] = silhouette;
    marks.crease[i] = smaller(undecided, blocks.higherIdNear[i]);
    marks.normalTest[i] = smaller(undecided, 1.0f - blocks.higherIdNear[i]);
  }
}

// The three rows of normals around a row of centres.
struct NormalRows {
  const float* x[3];
  const float* y[3];
  const float* z[3];
};

// The normal test: the smallest cosine between opposite neighbours (below, right and lower
// right against their opposites, each product summed x, z, y, in doubles) below cosLimit. The
// fourth diagonal is deliberately not compared.
void testNormalsExactly(const NormalRows& n, std::size_t count, double cosLimit, float* crease) {
  for (std::size_t i = 0; i < count; ++i) {
    auto dot = [&](std::size_t rowP, std::size_t p, std::size_t rowQ, std::size_t q) {
      return static_cast<double>(n.x[rowP][p]) * static_cast<double>(n.x[rowQ][q]) +
             static_cast<double>(n.z[rowP][p]) * static_cast<double>(n.z[rowQ][q]) +
             static_cast<double>(n.y[rowP][p]) * static_cast<double>(n.y[rowQ][q]);
    };
    double dotMin = 1.0;
    dotMin = smaller(dot(2, i + 1, 0, i + 1), dotMin);
    dotMin = smaller(dot(1, i + 2, 1, i), dotMin);
    dotMin = smaller(dot(2, i + 2, 0, i), dotMin);
    crease[i] = dotMin < cosLimit ? 1.0f : 0.0f;
  }
}

// The normal test estimated in floats, four pixels to a vector instead of two. With components
// of at most 1.5 the three products of a pair are at most 6.75 in sum of sizes; rounding each
// product and both sums to float moves the estimate by less than 3 * 6.75 * 2^-24 < 1.3e-6
// from the exact dot product (flushing tiny values to zero by far less), and the doubles'
// own rounding is smaller still. So an estimate more than kMargin away from cosLimit, with
// room left for rounding the two limits to float, decides as the exact test does. Returns
// whether every pixel that the normals decide was decided so; the crease flags are then set.
bool testNormalsEstimated(const NormalRows& n, const Marks& marks, std::size_t count,
                          double cosLimit, float* crease) {
  constexpr double kMargin = 1e-5;
  const auto creaseBelow = static_cast<float>(cosLimit - kMargin);
  const auto plainAbove = static_cast<float>(cosLimit + kMargin);
  std::int32_t undecided = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto dot = [&](std::size_t rowP, std::size_t p, std::size_t rowQ, std::size_t q) {
      return n.x[rowP][p] * n.x[rowQ][q] + n.z[rowP][p] * n.z[rowQ][q] +
             n.y[rowP][p] * n.y[rowQ][q];
    };
    float dotMin = dot(2, i + 1, 0, i + 1);
    dotMin = smaller(dot(1, i + 2, 1, i), dotMin);
    dotMin = smaller(dot(2, i + 2, 0, i), dotMin);
    const float sure = dotMin < creaseBelow ? 1.0f : 0.0f;
    const float close = smaller(dotMin > plainAbove ? 0.0f : 1.0f, 1.0f - sure);
    undecided |= smaller(close, marks.normalTest[i]) != 0.0f ? 1 : 0;
    crease[i] = sure;
  }
  return undecided == 0;
}

void testNormals(const NormalRows& n, bool bounded, std::size_t count, const Limits& limits,
                 Marks& marks) {
  float crease[kStripWidth];
  if (!bounded || !testNormalsEstimated(n, marks, count, limits.cosLimit, crease))
    testNormalsExactly(n, count, limits.cosLimit, crease);
  for (std::size_t i = 0; i < count; ++i)
    marks.crease[i] = larger(marks.crease[i], smaller(marks.normalTest[i], crease[i]));
}

// 255 at or nearer than fadeNear, 0 at or beyond fadeFar. The clamp also catches the infinite
// or undefined quotient of fadeNear == fadeFar before it is converted.
std::int32_t depthValue(double nearest, const Limits& limits) {
  double q = ((limits.fadeFar - nearest) * 255.0) / (limits.fadeFar - limits.fadeNear);
  q = q >= 0.5 ? q : 0.5;  // an undefined quotient too
  q = q < 255.5 ? q : 255.5;
  return static_cast<std::int32_t>(q);
}

// Every quotient is worked out, as in a vector loop dividing costs less than keeping the last
// one: a pure function of the nearest distance, it gives the same bytes either way.
void depthValues(const BlockSummaries& blocks, std::size_t count, const Limits& limits,
                 std::int32_t* depth) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t value = depthValue(blocks.nearest[i], limits);
    depth[i] = blocks.surface[i] != 0.0f ? value : 0;
  }
}

// Each pixel's three bytes go out as one four-byte store whose fourth byte, 0, the next
// pixel's store overwrites; after the row's last centre it lands on a pixel that detection
// leaves 0.
void storeMarks(const Marks& marks, const std::int32_t* depth, std::size_t count,
                std::uint8_t* pixels) {
  std::uint32_t words[kStripWidth];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t silhouette = marks.silhouette[i] != 0.0f ? kMark : 0;
    const std::uint32_t crease = marks.crease[i] != 0.0f ? kMark : 0;
    words[i] = silhouette | crease << 8 | static_cast<std::uint32_t>(depth[i]) << 16;
  }
  for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels + 3 * i, &words[i], 4);
}

struct Frame {
  const RenderJob& job;
  ByteImage& edgeMap;
  Limits limits;

  SampleRow row(std::int32_t y, std::size_t first) const {
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(job.width) + first;
    return SampleRow{job.hitId.data() + at, job.distance.data() + at, job.normalX.data() + at,
                     job.normalY.data() + at, job.normalZ.data() + at};
  }
};

// Whether background fills the centres from `first` on: detection leaves their bytes 0.
bool allBackground(const RowSummary& row, std::size_t first, std::size_t count) {
  const std::int32_t* background = row.background.data() + first;
  std::int32_t all = 1;
  for (std::size_t i = 0; i < count; ++i) all &= background[i];
  return all != 0;
}

// Centres `first` to `first + count - 1` of row y, whose three rows of samples are summarised.
void detectStrip(const Frame& frame, std::int32_t y, const RowSummary* const (&rows)[3],
                 std::size_t first, std::size_t count) {
  if (allBackground(*rows[1], first, count)) return;
  ColumnSummaries columnSummaries;
  combineRows(rows, first - 1, count + 2, columnSummaries);
  const SampleRow samples = frame.row(y, first - 1);
  BlockSummaries blocks;
  summariseBlocks(samples, columnSummaries, count, blocks);
  Marks marks;
  decideByDepthsAndIds(samples, blocks, count, frame.limits, marks);
  const SampleRow above = frame.row(y - 1, first - 1), below = frame.row(y + 1, first - 1);
  const NormalRows normals{{above.normalX, samples.normalX, below.normalX},
                           {above.normalY, samples.normalY, below.normalY},
                           {above.normalZ, samples.normalZ, below.normalZ}};
  const bool bounded =
      rows[0]->normalsBounded && rows[1]->normalsBounded && rows[2]->normalsBounded;
  testNormals(normals, bounded, count, frame.limits, marks);
  std::int32_t depth[kStripWidth];
  depthValues(blocks, count, frame.limits, depth);
  std::uint8_t* pixels =
      frame.edgeMap.pixels + static_cast<std::size_t>(y) * frame.edgeMap.stride + 3 * first;
  storeMarks(marks, depth, count, pixels);
}

}  // namespace

INKRIDGE_DETECTION_LANES void detectEdges(ByteImage& edgeMap, const RenderJob& job,
                                          double depthThreshold, double creaseAngle,
                                          double fadeNear, double fadeFar, bool idChangeIsCrease) {
  const Limits limits{depthThreshold, std::cos(creaseAngle), fadeNear, fadeFar, idChangeIsCrease};
  if (job.width < 3 || job.height < 3) return;
  const Frame frame{job, edgeMap, limits};
  const auto width = static_cast<std::size_t>(job.width);
  RowSummary summaries[3] = {RowSummary(width), RowSummary(width), RowSummary(width)};
  summariseRow(frame.row(0, 0), width, summaries[0]);
  summariseRow(frame.row(1, 0), width, summaries[1]);
  for (std::int32_t y = 1; y <= job.height - 2; ++y) {
    // The row below takes the place of the row two above, which no block needs any more.
    RowSummary& below = summaries[(y + 1) % 3];
    summariseRow(frame.row(y + 1, 0), width, below);
    const RowSummary* const ordered[3] = {&summaries[(y - 1) % 3], &summaries[y % 3], &below};
    for (std::size_t first = 1; first + 1 < width; first += kStripWidth)
      detectStrip(frame, y, ordered, first, smaller(kStripWidth, width - 1 - first));
  }
}

}  // namespace inkridge
