#include "edges/edge_detection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace inkridge {
namespace {

constexpr std::uint8_t kMark = 255;
constexpr std::int32_t kNoSurface = -1;

// What the 3 x 3 block around a surface pixel holds.
struct Block {
  double nearest;   // smallest distance among the block's surface pixels
  double farthest;  // largest
  bool touchesBackground;
  bool higherIdNear;
};

Block scanBlock(const RenderJob& job, std::size_t centre, std::int32_t id) {
  const std::int32_t* ids = job.hitId.data();
  const float* distances = job.distance.data();
  const auto rowStep = static_cast<std::ptrdiff_t>(job.width);
  double nearest = distances[centre];
  double farthest = nearest;
  bool touchesBackground = false;
  bool higherIdNear = false;
  for (std::ptrdiff_t dx = -1; dx <= 1; ++dx) {
    for (std::ptrdiff_t dy = -1; dy <= 1; ++dy) {
      const std::size_t i = centre + static_cast<std::size_t>(dy * rowStep + dx);
      const std::int32_t neighbourId = ids[i];
      if (neighbourId == kNoSurface) {
        touchesBackground = true;
        continue;
      }
      higherIdNear |= neighbourId > id;
      // Both ends are kept with separate selects, which the branch-free form allows: with
      // nearest <= farthest a value above farthest is never below nearest, so updating the two
      // independently gives what an else-if chain gives, and an undefined value changes neither.
      const double v = distances[i];
      farthest = v > farthest ? v : farthest;
      nearest = v < nearest ? v : nearest;
    }
  }
  return {nearest, farthest, touchesBackground, higherIdNear};
}

// 255 at or nearer than fadeNear, 0 at or beyond fadeFar. The clamp also catches the infinite
// or undefined quotient of fadeNear == fadeFar before it is converted.
std::uint8_t depthValue(double nearest, double fadeNear, double fadeFar) {
  double q = ((fadeFar - nearest) * 255.0) / (fadeFar - fadeNear);
  if (q >= 255.5) {
    q = 255.5;
  } else if (q < 0.5 || std::isnan(q)) {
    q = 0.5;
  }
  return static_cast<std::uint8_t>(q);
}

// The job's normal arrays, read once: the edge map's byte stores could otherwise alias the
// arrays' own pointers and have them loaded again for every pixel.
struct Normals {
  const float* x;
  const float* y;
  const float* z;
};

double normalDot(const Normals& n, std::size_t p, std::size_t q) {
  return static_cast<double>(n.x[p]) * static_cast<double>(n.x[q]) +
         static_cast<double>(n.z[p]) * static_cast<double>(n.z[q]) +
         static_cast<double>(n.y[p]) * static_cast<double>(n.y[q]);
}

// The smallest cosine between opposite neighbours: below, right and lower right against their
// opposites. The fourth diagonal is deliberately not compared.
double smallestOppositeDot(const Normals& normals, std::size_t row, std::size_t centre) {
  const std::size_t pairs[3][2] = {
      {centre + row, centre - row},
      {centre + 1, centre - 1},
      {centre + row + 1, centre - row - 1},
  };
  double dotMin = 1.0;
  for (const auto& pair : pairs) {
    const double dot = normalDot(normals, pair[0], pair[1]);
    if (dot < dotMin) dotMin = dot;
  }
  return dotMin;
}

}  // namespace

void detectEdges(ByteImage& edgeMap, const RenderJob& job, double depthThreshold,
                 double creaseAngle, double fadeNear, double fadeFar, bool idChangeIsCrease) {
  const double cosLimit = std::cos(creaseAngle);
  const std::int32_t* ids = job.hitId.data();
  const float* distances = job.distance.data();
  const Normals normals{job.normalX.data(), job.normalY.data(), job.normalZ.data()};
  const auto rowStep = static_cast<std::size_t>(job.width);
  // Neighbouring pixels often share their block's nearest distance (always along a row of a
  // surface facing the camera), so the last quotient is kept rather than divided out again.
  double lastNearest = std::numeric_limits<double>::quiet_NaN();
  std::uint8_t lastDepthValue = 0;
  // Every pixel's result depends only on the samples, never on another pixel's result, so the
  // frame is walked row by row, the order its arrays are stored in.
  for (std::int32_t y = 1; y <= job.height - 2; ++y) {
    std::uint8_t* mapRow = edgeMap.pixels + static_cast<std::size_t>(y) * edgeMap.stride;
    for (std::int32_t x = 1; x <= job.width - 2; ++x) {
      const std::size_t centre = job.pixelIndex(x, y);
      const std::int32_t id = ids[centre];
      if (id == kNoSurface) continue;
      const double d = distances[centre];
      const Block block = scanBlock(job, centre, id);
      std::uint8_t* pixel = mapRow + 3 * static_cast<std::size_t>(x);
      if (!(block.nearest == lastNearest)) {
        lastNearest = block.nearest;
        lastDepthValue = depthValue(block.nearest, fadeNear, fadeFar);
      }
      pixel[2] = lastDepthValue;

      if (d < block.farthest - depthThreshold || block.touchesBackground ||
          (block.higherIdNear && !idChangeIsCrease)) {
        pixel[0] = kMark;
        continue;
      }
      // The far side of a depth jump: the near side carries the line.
      if (block.farthest - block.nearest > depthThreshold) continue;
      if (block.higherIdNear) {
        pixel[1] = kMark;
        continue;
      }
      if (smallestOppositeDot(normals, rowStep, centre) < cosLimit) pixel[1] = kMark;
    }
  }
}

}  // namespace inkridge
