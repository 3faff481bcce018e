#include "edges/edge_detection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace inkridge {
namespace {

constexpr std::uint8_t kMark = 255;
constexpr std::int32_t kNoSurface = -1;
constexpr std::int32_t kLowestId = std::numeric_limits<std::int32_t>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kUndefined = std::numeric_limits<float>::quiet_NaN();

// Pixels per strip of a row: the strip's column summaries stay in the first-level cache, and
// on the stack, so detection allocates nothing.
constexpr std::size_t kStripWidth = 256;

// One channel of the three rows of samples around a row of centres, each pointing at the
// column left of the strip's first centre.
template <class T>
struct ThreeRows {
  const T* above;
  const T* centre;
  const T* below;
};

struct StripSamples {
  ThreeRows<std::int32_t> id;
  ThreeRows<float> distance;
  ThreeRows<float> normalX;
  ThreeRows<float> normalY;
  ThreeRows<float> normalZ;
};

// What the three samples of each column of a strip's blocks hold: the nearest and farthest
// distance of the surface samples (infinitely far and near without one), the highest surface
// id (the lowest id without one), and whether one of them is background. The block's own
// comparisons pass over an undefined distance, so the summaries do too.
struct ColumnSummaries {
  float nearest[kStripWidth + 2];
  float farthest[kStripWidth + 2];
  std::int32_t highestId[kStripWidth + 2];
  std::int32_t background[kStripWidth + 2];  // 0 or 1
};

struct ColumnSummary {
  void include(std::int32_t id, float distance) {
    const bool surface = id != kNoSurface;
    const float v = surface ? distance : kUndefined;
    nearest = v < nearest ? v : nearest;
    farthest = v > farthest ? v : farthest;
    const std::int32_t surfaceId = surface ? id : kLowestId;
    highestId = surfaceId > highestId ? surfaceId : highestId;
    background |= surface ? 0 : 1;
  }

  float nearest = kInfinity;
  float farthest = -kInfinity;
  std::int32_t highestId = kLowestId;
  std::int32_t background = 0;
};

// Branch-free, so that the compiler runs the columns side by side. Minimum and maximum of
// surface samples do not depend on the order they are met in, except for the sign of a zero
// distance, which no use of the block's distances can tell apart.
void summariseColumns(const StripSamples& s, std::size_t columns, ColumnSummaries& out) {
  for (std::size_t c = 0; c < columns; ++c) {
    ColumnSummary summary;
    summary.include(s.id.above[c], s.distance.above[c]);
    summary.include(s.id.centre[c], s.distance.centre[c]);
    summary.include(s.id.below[c], s.distance.below[c]);
    out.nearest[c] = summary.nearest;
    out.farthest[c] = summary.farthest;
    out.highestId[c] = summary.highestId;
    out.background[c] = summary.background;
  }
}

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

// 255 at or nearer than fadeNear, 0 at or beyond fadeFar. The clamp also catches the infinite
// or undefined quotient of fadeNear == fadeFar before it is converted.
std::int32_t depthValue(double nearest, const Limits& limits) {
  double q = ((limits.fadeFar - nearest) * 255.0) / (limits.fadeFar - limits.fadeNear);
  q = q >= 0.5 ? q : 0.5;  // an undefined quotient too
  q = q < 255.5 ? q : 255.5;
  return static_cast<std::int32_t>(q);
}

// What each centre of a strip takes from its block: the nearest and farthest distance (the
// centre's own when it is undefined, as no comparison moves away from it), and whether a
// surface of higher id or background is near. Flags are floats, 1 or 0, for the compiler's
// sake: with SSE2 alone it runs comparisons of doubles side by side only when their results
// land in floating-point lanes.
struct BlockSummaries {
  float nearest[kStripWidth];
  float farthest[kStripWidth];
  float higherIdNear[kStripWidth];
  float touchesBackground[kStripWidth];
  float surface[kStripWidth];
};

void summariseBlocks(const StripSamples& s, const ColumnSummaries& col, std::size_t count,
                     BlockSummaries& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const float d = s.distance.centre[i + 1];
    const std::int32_t id = s.id.centre[i + 1];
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

// Whether the normals of opposite neighbours turn by more than the crease angle: below, right
// and lower right against their opposites, each product summed x, z, y. The fourth diagonal
// is deliberately not compared.
void markNormalCreases(const StripSamples& s, std::size_t count, double cosLimit,
                       float* crease) {
  const float* ax = s.normalX.above;
  const float* ay = s.normalY.above;
  const float* az = s.normalZ.above;
  const float* cx = s.normalX.centre;
  const float* cy = s.normalY.centre;
  const float* cz = s.normalZ.centre;
  const float* bx = s.normalX.below;
  const float* by = s.normalY.below;
  const float* bz = s.normalZ.below;
  for (std::size_t i = 0; i < count; ++i) {
    const double vertical = static_cast<double>(bx[i + 1]) * static_cast<double>(ax[i + 1]) +
                            static_cast<double>(bz[i + 1]) * static_cast<double>(az[i + 1]) +
                            static_cast<double>(by[i + 1]) * static_cast<double>(ay[i + 1]);
    const double horizontal = static_cast<double>(cx[i + 2]) * static_cast<double>(cx[i]) +
                              static_cast<double>(cz[i + 2]) * static_cast<double>(cz[i]) +
                              static_cast<double>(cy[i + 2]) * static_cast<double>(cy[i]);
    const double diagonal = static_cast<double>(bx[i + 2]) * static_cast<double>(ax[i]) +
                            static_cast<double>(bz[i + 2]) * static_cast<double>(az[i]) +
                            static_cast<double>(by[i + 2]) * static_cast<double>(ay[i]);
    double dotMin = 1.0;
    dotMin = vertical < dotMin ? vertical : dotMin;
    dotMin = horizontal < dotMin ? horizontal : dotMin;
    dotMin = diagonal < dotMin ? diagonal : dotMin;
    crease[i] = dotMin < cosLimit ? 1.0f : 0.0f;
  }
}

struct Marks {
  float silhouette[kStripWidth];
  float crease[kStripWidth];
};

void decideMarks(const StripSamples& s, const BlockSummaries& blocks, std::size_t count,
                 const Limits& limits, Marks& marks) {
  const float idBorder = limits.idChangeIsCrease ? 0.0f : 1.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = s.distance.centre[i + 1];
    const double nearest = blocks.nearest[i];
    const double farthest = blocks.farthest[i];
    const float nearSide = d < farthest - limits.depthThreshold ? 1.0f : 0.0f;
    const float silhouette = blocks.surface[i] *
        larger(larger(nearSide, blocks.touchesBackground[i]), blocks.higherIdNear[i] * idBorder);
    const float closeBlock = farthest - nearest > limits.depthThreshold ? 0.0f : 1.0f;
    const float crease = blocks.surface[i] * (1.0f - silhouette) * closeBlock *
                         larger(blocks.higherIdNear[i], marks.crease[i]);
    marks.silhouette[i] = silhouette;
    marks.crease[i] = crease;
  }
}

void computeDepthValues(const BlockSummaries& blocks, std::size_t count, const Limits& limits,
                        std::int32_t* depth) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t value = depthValue(blocks.nearest[i], limits);
    depth[i] = blocks.surface[i] != 0.0f ? value : 0;
  }
}

void storeMarks(const Marks& marks, const std::int32_t* depth, std::size_t count,
                std::uint8_t* pixels) {
  for (std::size_t i = 0; i < count; ++i) {
    pixels[3 * i] = marks.silhouette[i] != 0.0f ? kMark : 0;
    pixels[3 * i + 1] = marks.crease[i] != 0.0f ? kMark : 0;
    pixels[3 * i + 2] = static_cast<std::uint8_t>(depth[i]);
  }
}

void detectStrip(std::uint8_t* pixels, const StripSamples& s, const ColumnSummaries& columns,
                 std::size_t count, const Limits& limits) {
  BlockSummaries blocks;
  summariseBlocks(s, columns, count, blocks);
  Marks marks;
  markNormalCreases(s, count, limits.cosLimit, marks.crease);
  decideMarks(s, blocks, count, limits, marks);
  std::int32_t depth[kStripWidth];
  computeDepthValues(blocks, count, limits, depth);
  storeMarks(marks, depth, count, pixels);
}

}  // namespace

void detectEdges(ByteImage& edgeMap, const RenderJob& job, double depthThreshold,
                 double creaseAngle, double fadeNear, double fadeFar, bool idChangeIsCrease) {
  const Limits limits{depthThreshold, std::cos(creaseAngle), fadeNear, fadeFar,
                      idChangeIsCrease};
  const std::int32_t* ids = job.hitId.data();
  const float* distances = job.distance.data();
  const float* normalX = job.normalX.data();
  const float* normalY = job.normalY.data();
  const float* normalZ = job.normalZ.data();
  const auto width = static_cast<std::size_t>(job.width);
  ColumnSummaries columns;
  for (std::int32_t y = 1; y <= job.height - 2; ++y) {
    std::uint8_t* mapRow = edgeMap.pixels + static_cast<std::size_t>(y) * edgeMap.stride;
    const std::size_t rowStart = static_cast<std::size_t>(y) * width;
    for (std::size_t x = 1; x + 1 < width; x += kStripWidth) {
      const std::size_t count = width - 1 - x < kStripWidth ? width - 1 - x : kStripWidth;
      const std::size_t at = rowStart + x - 1;
      auto rows = [&](const auto* channel) {
        return ThreeRows<std::remove_cv_t<std::remove_reference_t<decltype(*channel)>>>{
            channel + at - width, channel + at, channel + at + width};
      };
      const StripSamples samples{rows(ids), rows(distances), rows(normalX), rows(normalY),
                                 rows(normalZ)};
      summariseColumns(samples, count + 2, columns);
      detectStrip(mapRow + 3 * x, samples, columns, count, limits);
    }
  }
}

}  // namespace inkridge
