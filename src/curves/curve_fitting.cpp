// Fitting a chain with few cubic segments: corner-preserving smoothing into straight segments,
// then pairwise least-squares merging while the accumulated error stays below the tolerance.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "curves/bezier_segment.h"
#include "curves/stroke_curve.h"

namespace inkridge {
namespace {

using SegmentList = HostVector<BezierSegment>;

constexpr int kSmoothingPasses = 20;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;
// A turn sharper than this (about 45 degrees, measured two points to either side) keeps a
// point where it is for the pass.
const double kCornerCosine = std::cos(0.785);

// --- Smoothing -------------------------------------------------------------------------------

// The x, y and depth values of all chain points for one smoothing pass.
struct PointArrays {
  double* x;
  double* y;
  double* depth;
};

// An end point moves a third of the way towards its inner neighbour.
void drawInEnd(const PointArrays& from, const PointArrays& to, std::size_t end, std::size_t inner) {
  to.x[end] = (from.x[end] + from.x[end] + from.x[inner]) * kOneThird;
  to.y[end] = (from.y[end] + from.y[end] + from.y[inner]) * kOneThird;
  to.depth[end] = (from.depth[end] + from.depth[end] + from.depth[inner]) * kOneThird;
}

// The length of the side from point `from` to point `to`.
double sideLength(const PointArrays& p, std::size_t from, std::size_t to) {
  const double dx = p.x[to] - p.x[from], dy = p.y[to] - p.y[from];
  return std::sqrt(dx * dx + dy * dy);
}

// Cosine of the turn at point i, from point prev to point next, with the lengths of its two
// sides. A zero-length side gives 0: the dot product vanishes and the tiny term keeps the
// division finite.
double turnCosine(const PointArrays& p, std::size_t i, std::size_t prev, std::size_t next,
                  double before, double after) {
  const double ax = p.x[i] - p.x[prev], ay = p.y[i] - p.y[prev];
  const double bx = p.x[next] - p.x[i], by = p.y[next] - p.y[i];
  return (ax * bx + ay * by) / (before * after + 1e-50);
}

// One pass over n >= 2 points, reading only `from`. The turn is measured two points to either
// side where the chain allows, so a point's side ahead is the side behind of the point two
// further on: each such side's length is taken once into twoStep (n - 2 of them).
void smoothPass(const PointArrays& from, const PointArrays& to, std::size_t n, double* twoStep) {
  for (std::size_t j = 0; j + 2 < n; ++j) twoStep[j] = sideLength(from, j, j + 2);
  drawInEnd(from, to, 0, 1);
  drawInEnd(from, to, n - 1, n - 2);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const std::size_t prev = i == 1 ? i - 1 : i - 2;
    const std::size_t next = i < n - 2 ? i + 2 : i + 1;
    const double before = prev + 2 == i ? twoStep[prev] : sideLength(from, prev, i);
    const double after = next == i + 2 ? twoStep[i] : sideLength(from, i, next);
    if (turnCosine(from, i, prev, next, before, after) > kCornerCosine) {
      to.x[i] = (2 * from.x[i] + from.x[i - 1] + from.x[i + 1]) * 0.25;
      to.y[i] = (2 * from.y[i] + from.y[i - 1] + from.y[i + 1]) * 0.25;
      to.depth[i] = (2 * from.depth[i] + from.depth[i - 1] + from.depth[i + 1]) * 0.25;
    } else {
      to.x[i] = from.x[i];
      to.y[i] = from.y[i];
      to.depth[i] = from.depth[i];
    }
  }
}

void straightControls(double from, double to, double (&controls)[4]) {
  controls[0] = from;
  controls[1] = from * kTwoThirds + to * kOneThird;
  controls[2] = from * kOneThird + to * kTwoThirds;
  controls[3] = to;
}

BezierSegment straightSegment(const PointArrays& p, std::size_t i) {
  double x[4], y[4], depth[4];
  straightControls(p.x[i], p.x[i + 1], x);
  straightControls(p.y[i], p.y[i + 1], y);
  straightControls(p.depth[i], p.depth[i + 1], depth);
  return BezierSegment(x, y, depth);
}

// --- Fitting one segment to two --------------------------------------------------------------

// The fitting error has five terms, weight * (target - (alpha*M0 + beta*M1 + gamma*M2 +
// delta*M3))^2, over the targets A1, A2, A3 and B1, B2 of the two segments; the junction
// A3 = B0 counts twice:
//
//   target  alpha  beta   gamma  delta  weight
//   A1      s      t      0      0      1
//   A2      s2     2st    t2     0      1
//   A3      s3     3s2t   3st2   t3     2
//   B1      0      s2     2st    t2     1
//   B2      0      0      s      t      1
//
// Sums over the terms run in this order, from 0.0, and each weighted product is formed as
// (weight * coefficient) * value. The code leaves out the products with a zero coefficient:
// with finite values such a product is a zero, adding it to a sum begun from +0.0 changes
// nothing, and inside a residual it can at most flip the sign of a zero that is then squared.
// So control values and errors are bit for bit those of the full table.

// Everything of a fit that depends on the junction parameter alone: the coefficients and the
// 2x2 normal matrix with its elimination factor, shared by x and y and by every pair.
struct JunctionWeights {
  double s, s2, s3, t, t2, t3;
  double st2x;   // 2st
  double s2t3x;  // 3s2t
  double st23x;  // 3st2
  double a11, a12;
  double factor;  // a12 / a11
  double pivot;   // a22 - factor * a12
};

JunctionWeights junctionWeights(double t) {
  JunctionWeights w;
  w.t = t;
  w.s = 1 - t;
  const double s = w.s;
  w.s2 = s * s;
  w.t2 = t * t;
  w.st2x = 2 * s * t;
  w.s3 = s * s * s;
  w.s2t3x = 3 * s * s * t;
  w.st23x = 3 * s * t * t;
  w.t3 = t * t * t;
  // Weighted products (w * beta) * x, each sum started from 0.0.
  w.a11 = 0.0 + w.t * w.t + w.st2x * w.st2x + 2 * w.s2t3x * w.s2t3x + w.s2 * w.s2;
  w.a12 = 0.0 + w.st2x * w.t2 + 2 * w.s2t3x * w.st23x + w.s2 * w.st2x;
  const double a22 = 0.0 + w.t2 * w.t2 + 2 * w.st23x * w.st23x + w.st2x * w.st2x + w.s * w.s;
  w.factor = w.a12 / w.a11;
  w.pivot = a22 - w.factor * w.a12;
  return w;
}

// The weights of several junctions side by side, one lane per junction, so that one pair's
// fits at every junction run as the same operations over whole rows of lanes. Each lane goes
// through exactly the operations, in exactly the order, of a fit at its junction alone.
template <std::size_t N>
struct JunctionLanes {
  double s[N], s2[N], s3[N], t[N], t2[N], t3[N], st2x[N], s2t3x[N], st23x[N];
  double a11[N], a12[N], factor[N], pivot[N];

  void set(std::size_t lane, const JunctionWeights& w) {
    s[lane] = w.s, s2[lane] = w.s2, s3[lane] = w.s3, t[lane] = w.t, t2[lane] = w.t2;
    t3[lane] = w.t3, st2x[lane] = w.st2x, s2t3x[lane] = w.s2t3x, st23x[lane] = w.st23x;
    a11[lane] = w.a11, a12[lane] = w.a12, factor[lane] = w.factor, pivot[lane] = w.pivot;
  }
};

// One coordinate of the merged segment at every lane's junction: its inner controls m1 and
// m2 (the ends are those of the pair) and this coordinate's part of the error.
template <std::size_t N>
struct CoordinateFits {
  double m1[N], m2[N], error[N];
};

// Where the processor has 512-bit or 256-bit vectors, the lanes run eight or four at a time
// instead of two. Each lane still goes through the same separate multiplies, adds and divides
// (no fused multiply-add: the build forbids contraction), so its bits are those of the plain
// build. Choosing the version at load time needs the ELF loader's indirect functions (so 32-bit
// Windows, whose stack is not aligned for wide spills, keeps the plain one), and clang clones
// no templates.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__ELF__) && !defined(__clang__)
#define INKRIDGE_WIDER_LANES __attribute__((target_clones("avx512f", "avx", "default")))
#else
#define INKRIDGE_WIDER_LANES
#endif

template <std::size_t N>
INKRIDGE_WIDER_LANES void fitCoordinate(const double (&first)[4], const double (&second)[4],
                                        const JunctionLanes<N>& w,
                                        CoordinateFits<N>& __restrict fits) {
  const double m0 = first[0], m3 = second[3];
  for (std::size_t j = 0; j < N; ++j) {
    // What the inner controls must make up for, per term: target - alpha*M0 - delta*M3.
    const double r1 = first[1] - w.s[j] * m0;
    const double r2 = first[2] - w.s2[j] * m0;
    const double r3 = first[3] - w.s3[j] * m0 - w.t3[j] * m3;
    const double r4 = second[1] - w.t2[j] * m3;
    const double r5 = second[2] - w.t[j] * m3;
    const double b1 = 0.0 + w.t[j] * r1 + w.st2x[j] * r2 + 2 * w.s2t3x[j] * r3 + w.s2[j] * r4;
    const double b2 = 0.0 + w.t2[j] * r2 + 2 * w.st23x[j] * r3 + w.st2x[j] * r4 + w.s[j] * r5;
    const double m2 = (b2 - w.factor[j] * b1) / w.pivot[j];
    const double m1 = (b1 - w.a12[j] * m2) / w.a11[j];

    const double e1 = first[1] - (w.s[j] * m0 + w.t[j] * m1);
    const double e2 = first[2] - ((w.s2[j] * m0 + w.st2x[j] * m1) + w.t2[j] * m2);
    const double e3 =
        first[3] - (((w.s3[j] * m0 + w.s2t3x[j] * m1) + w.st23x[j] * m2) + w.t3[j] * m3);
    const double e4 = second[1] - ((w.s2[j] * m1 + w.st2x[j] * m2) + w.t2[j] * m3);
    const double e5 = second[2] - (w.s[j] * m2 + w.t[j] * m3);
    fits.m1[j] = m1;
    fits.m2[j] = m2;
    fits.error[j] = 0.0 + e1 * e1 + e2 * e2 + 2 * e3 * e3 + e4 * e4 + e5 * e5;
  }
}

// The positions of the pair's merged segment at lane j.
template <std::size_t N>
void takePositions(const BezierSegment& first, const BezierSegment& second,
                   const CoordinateFits<N>& x, const CoordinateFits<N>& y, std::size_t j,
                   BezierSegment& merged) {
  const double x0 = first.x[0], x3 = second.x[3], y0 = first.y[0], y3 = second.y[3];
  merged.x[0] = x0, merged.x[1] = x.m1[j], merged.x[2] = x.m2[j], merged.x[3] = x3;
  merged.y[0] = y0, merged.y[1] = y.m1[j], merged.y[2] = y.m2[j], merged.y[3] = y3;
}

// Depth is not fitted: each end takes mostly the outer depth of its half, each inner control
// mostly the depth at the junction.
void mixDepth(const BezierSegment& first, const BezierSegment& second, BezierSegment& merged) {
  const double mixed[4] = {
      0.7 * first.depth[0] + 0.3 * first.depth[1], 0.7 * first.depth[3] + 0.3 * first.depth[2],
      0.7 * second.depth[0] + 0.3 * second.depth[1], 0.7 * second.depth[3] + 0.3 * second.depth[2]};
  std::copy(mixed, mixed + 4, merged.depth);
}

// --- Simplification --------------------------------------------------------------------------

// The junction parameters tried for every pair: 0.02 upward in steps of 0.02 accumulated in
// double precision while below 1 (the last is 0.9800000000000005). Three more lanes, copies of
// the last, make the lanes a multiple of four; their fits are never looked at.
constexpr std::size_t kJunctionCount = 49;
constexpr std::size_t kLaneCount = 52;

JunctionLanes<kLaneCount> makeJunctionLanes() {
  JunctionLanes<kLaneCount> lanes;
  std::size_t count = 0;
  JunctionWeights last{};
  for (double t = 0.02; t < 1.0 && count < kJunctionCount; t += 0.02) {
    last = junctionWeights(t);
    lanes.set(count++, last);
  }
  while (count < kLaneCount) lanes.set(count++, last);
  return lanes;
}

const JunctionLanes<kLaneCount> kJunctions = makeJunctionLanes();

// No merge is worth this much: a pair whose every fit costs as much has no best segment.
constexpr double kNoFit = 1e100;

// Fits the best merged segment of the pair into `best` and answers its error, or kNoFit (and
// leaves `best` alone) when no junction gave less. On equal errors the smaller junction
// parameter wins.
double bestPairFit(const BezierSegment& first, const BezierSegment& second, BezierSegment& best) {
  CoordinateFits<kLaneCount> x, y;
  fitCoordinate(first.x, second.x, kJunctions, x);
  fitCoordinate(first.y, second.y, kJunctions, y);
  std::size_t bestJunction = kJunctionCount;
  double bestError = kNoFit;
  for (std::size_t j = 0; j < kJunctionCount; ++j) {
    const double error = x.error[j] + y.error[j];
    if (error < bestError) {
      bestError = error;
      bestJunction = j;
    }
  }
  if (bestJunction == kJunctionCount) return kNoFit;
  takePositions(first, second, x, y, bestJunction, best);
  mixDepth(first, second, best);
  return bestError;
}

// One pass of pairwise merging from the start of the curve, done in place: results go to the
// front of the list (never past the pair being read), and a merged pair's first segment
// takes the merged values, so a pass allocates nothing. Answers false, with the list
// unchanged, when no pair merged.
bool mergePass(SegmentList& segments, HostVector<double>& errors, double tolerance) {
  const std::size_t n = segments.size();
  std::size_t kept = 0;
  std::size_t k = 0;
  bool merged = false;
  bool lastConsumed = false;
  auto keep = [&](std::size_t from, double error) {
    if (kept != from) segments[kept] = segments[from];
    errors[kept] = error;
    ++kept;
  };
  while (k + 1 < n) {
    BezierSegment best{};  // written by bestPairFit whenever it finds a fit
    const double fitError = bestPairFit(segments[k], segments[k + 1], best);
    const double total = std::max(errors[k], errors[k + 1]) + fitError;
    if (fitError < kNoFit && total < tolerance) {
      segments[k] = best;
      keep(k, total);
      if (k == n - 2) lastConsumed = true;
      merged = true;
      k += 2;
    } else {
      keep(k, errors[k]);
      k += 1;
    }
  }
  if (!merged) return false;
  if (!lastConsumed) keep(n - 1, errors[n - 1]);
  // What lies behind the kept segments are the second halves of merged pairs.
  segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(kept), segments.end());
  errors.resize(kept);
  return true;
}

}  // namespace

double BezierSegment::fitToPair(const BezierSegment& first, const BezierSegment& second, double t) {
  JunctionLanes<1> lane;
  lane.set(0, junctionWeights(t));
  CoordinateFits<1> x, y;
  fitCoordinate(first.x, second.x, lane, x);
  fitCoordinate(first.y, second.y, lane, y);
  // Both halves are read in full before this segment is written: it may be either of them.
  BezierSegment merged;
  takePositions(first, second, x, y, 0, merged);
  mixDepth(first, second, merged);
  *this = merged;
  return x.error[0] + y.error[0];
}

void StrokeCurve::buildFromChain(const EdgeChain& chain) {
  segments_.clear();
  const std::size_t n = static_cast<std::size_t>(std::max(chain.pointCount(), 0));
  if (n < 2) return;

  // Two sets of arrays in one block, each pass reading one set and writing the other, and the
  // pass's side lengths.
  HostArray<double> storage(7 * n);
  double* block = storage.data();
  PointArrays current{block, block + n, block + 2 * n};
  PointArrays next{block + 3 * n, block + 4 * n, block + 5 * n};
  double* twoStep = block + 6 * n;
  for (std::size_t i = 0; i < n; ++i) {
    const ChainPoint& point = chain.point(static_cast<std::int32_t>(i));
    current.x[i] = point.x;
    current.y[i] = point.y;
    current.depth[i] = point.depth;
  }
  for (int pass = 0; pass < kSmoothingPasses; ++pass) {
    smoothPass(current, next, n, twoStep);
    std::swap(current, next);
  }

  SegmentList built;
  built.reserve(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) built.push_back(straightSegment(current, i));
  segments_ = std::move(built);
}

void StrokeCurve::simplify(double tolerance) {
  if (segments_.size() < 2) return;
  HostVector<double> errors(segments_.size(), 0.0);
  while (segments_.size() >= 2 && mergePass(segments_, errors, tolerance)) {
  }
}

}  // namespace inkridge
