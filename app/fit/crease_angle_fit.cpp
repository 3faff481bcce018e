#include "fit/crease_angle_fit.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "fit/object_tallies.h"
#include "fit/survey_samples.h"
#include "render/sample_lattice.h"

namespace inkhost {
namespace {

// The cosine by its series, evaluated by the compiler: the same on every platform, where a
// library's cos may differ in its last bit.
constexpr double seriesCosine(double radians) {
  double term = 1, sum = 1;
  for (int n = 1; n < 20; ++n) {
    term *= -radians * radians / ((2.0 * n - 1) * (2.0 * n));
    sum += term;
  }
  return sum;
}

constexpr double kPi = 3.141592653589793;

constexpr std::array<double, kCreaseAngleCount> kCandidateCosines = [] {
  std::array<double, kCreaseAngleCount> cosines{};
  for (int i = 0; i < kCreaseAngleCount; ++i) {
    cosines[i] = seriesCosine((kSmallestFittedCreaseAngle + i) * kPi / 180);
  }
  return cosines;
}();

constexpr double kConcentratedGrowth = 1.25 * 1.25;
constexpr std::int64_t kEdgeWeight = 5;  // a lost step on an object shaded flat
constexpr std::int64_t kFoldWeight = 2;  // on one shaded smooth

using Normal = std::array<float, 3>;

double dot(const Normal& a, const Normal& b) {
  return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
         static_cast<double>(a[2]) * b[2];
}

// Whether `other` shows the object of `pixel` without a jump between them.
bool onSurfaceOf(const PixelSample& pixel, const PixelSample& other) {
  return counts(other) && other.objectId == pixel.objectId &&
         std::max(pixel.distance, other.distance) <=
             std::min(pixel.distance, other.distance) * kJumpRatio;
}

// Whether the 3 x 3 block around `centre` shows one object without a depth jump, where edge
// detection may mark a crease.
bool smoothBlock(const FrameSamples& frame, std::size_t centre) {
  const PixelSample& middle = frame.samples[centre];
  double nearest = middle.distance, farthest = middle.distance;
  for (std::ptrdiff_t dy = -1; dy <= 1; ++dy) {
    for (std::ptrdiff_t dx = -1; dx <= 1; ++dx) {
      const PixelSample& sample = frame.samples[centre + dy * frame.width + dx];
      if (!counts(sample) || sample.objectId != middle.objectId) return false;
      nearest = std::min<double>(nearest, sample.distance);
      farthest = std::max<double>(farthest, sample.distance);
    }
  }
  return farthest <= nearest * kJumpRatio;
}

// The largest turn of the normal between opposite neighbours of a pixel, as edge detection
// compares them (below and above, right and left, lower right and upper left): its cosine, and
// whether it is a step, the turn concentrated between the two neighbours: the pixels twice as
// far out in the same direction turn by less than 1.25 times as much (by 1 - cosine, which
// grows with the square of the angle, less than 1.5625 times), where a surface curving evenly
// turns by about twice as much. It is a step too where those pixels show another object or lie
// beyond a jump. Only a turn beyond the smallest candidate angle is told apart; a smaller one is
// no step.
struct NormalTurn {
  double cosine = 1;
  bool step = false;
};

NormalTurn normalTurnAt(const FrameSamples& frame, const NormalEasing& easing, std::int32_t x,
                        std::int32_t y) {
  const std::int32_t w = frame.width;
  const auto at = [&frame, w](std::int32_t px, std::int32_t py) -> const PixelSample& {
    return frame.samples[static_cast<std::size_t>(py) * w + px];
  };
  const auto normal = [&easing, &at](std::int32_t px, std::int32_t py) {
    return easing.normalOf(at(px, py));
  };
  NormalTurn turn;
  std::int32_t dx = 0, dy = 0;  // the direction of the largest turn
  for (const auto& [px, py] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
    const double cosine = dot(normal(x - px, y - py), normal(x + px, y + py));
    if (cosine < turn.cosine) {
      turn.cosine = cosine;
      dx = px;
      dy = py;
    }
  }
  // Whether it is a step matters only where a candidate angle marks it.
  if (!(turn.cosine < kCandidateCosines[0])) return turn;
  turn.step = true;
  const std::int32_t bx = x - 2 * dx, by = y - 2 * dy, ax = x + 2 * dx, ay = y + 2 * dy;
  const PixelSample& middle = at(x, y);
  const PixelSample& before = at(bx, by);
  const PixelSample& after = at(ax, ay);
  if (!onSurfaceOf(middle, before) || !onSurfaceOf(middle, after)) return turn;
  turn.step = 1 - dot(normal(bx, by), normal(ax, ay)) < kConcentratedGrowth * (1 - turn.cosine);
  return turn;
}

// Which pixels lie where edge detection may mark a silhouette (surface pixels whose 3 x 3
// block is not smooth), worked out only for the pixels asked about: crease clearing looks
// around the few pixels that turn beyond a candidate angle.
class SilhouetteMap {
 public:
  explicit SilhouetteMap(const FrameSamples& frame)
      : frame_(frame), known_(frame.samples.size(), Known::no) {}

  // Whether a pixel of the disc of `radius` around (x, y) may be marked a silhouette.
  bool within(std::int32_t x, std::int32_t y, std::int32_t radius) {
    const std::int32_t width = frame_.width, height = frame_.height;
    for (std::int32_t dy = std::max(-radius, -y); dy <= std::min(radius, height - 1 - y); ++dy) {
      for (std::int32_t dx = std::max(-radius, -x); dx <= std::min(radius, width - 1 - x); ++dx) {
        if (dx * dx + dy * dy <= radius * radius && at(x + dx, y + dy)) return true;
      }
    }
    return false;
  }

 private:
  enum class Known : std::uint8_t { no, smooth, silhouette };

  bool at(std::int32_t x, std::int32_t y) {
    const std::size_t index = static_cast<std::size_t>(y) * frame_.width + x;
    if (known_[index] == Known::no) {
      const bool inside = x > 0 && y > 0 && x + 1 < frame_.width && y + 1 < frame_.height;
      known_[index] = inside && counts(frame_.samples[index]) && !smoothBlock(frame_, index)
                          ? Known::silhouette
                          : Known::smooth;
    }
    return known_[index] == Known::silhouette;
  }

  const FrameSamples& frame_;
  std::vector<Known> known_;
};

// The survey of the objects that `surveyed` admits (by id), with their normals as `easing`
// hands them to the effect.
template <typename Admits>
NormalSurvey survey(const FrameSamples& frame, float clearRadius, const NormalEasing& easing,
                    Admits surveyed) {
  SilhouetteMap silhouettes(frame);
  ObjectTallies<NormalTally> objects;
  const auto radius = static_cast<std::int32_t>(clearRadius);
  // Pixels whose neighbours two apart lie in the frame: whether a turn is a step is known there.
  SampleLattice(frame).forEachPixelInside(frame, 2, [&](std::int32_t x, std::int32_t y) {
    const PixelSample& pixel = frame.samples[static_cast<std::size_t>(y) * frame.width + x];
    if (!counts(pixel) || !surveyed(pixel.objectId)) return;
    const NormalTurn turn = normalTurnAt(frame, easing, x, y);
    // The disc includes the pixel itself: a pixel that may be a silhouette is no crease.
    if (turn.cosine >= kCandidateCosines[0] || silhouettes.within(x, y, radius)) return;
    NormalTally& object = objects.of(pixel.objectId);
    auto& tally = turn.step ? object.steps : object.turns;
    for (int i = 0; i < kCreaseAngleCount && turn.cosine < kCandidateCosines[i]; ++i) {
      ++tally[i];
      if (turn.step && turn.cosine < kCandidateCosines[i] - kCreaseCosineMargin) {
        ++object.clearSteps[i];
      }
    }
  });
  return NormalSurvey{std::move(objects).take()};
}

}  // namespace

NormalSurvey surveyNormals(const FrameSamples& frame, float clearRadius) {
  return survey(frame, clearRadius, {}, [](std::int32_t) { return true; });
}

void surveyEasedNormals(const FrameSamples& frame, float clearRadius, const NormalEasing& easing,
                        NormalSurvey& normals) {
  const auto eased = [&easing](std::int32_t id) { return easing.facingOf(id) != nullptr; };
  std::erase_if(normals.objects, [&eased](const auto& object) { return eased(object.first); });
  normals.objects.merge(survey(frame, clearRadius, easing, eased).objects);
}

void fitCreaseAngle(const NormalSurvey& survey, const std::vector<std::int32_t>& shadedSmooth,
                    const std::set<std::string>& userKeys, SettingsFit& fit) {
  if (userKeys.contains("creaseAngle")) return;
  const auto listed = [](const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::binary_search(ids.begin(), ids.end(), id);
  };
  // For each candidate, the even turns beyond it and the weighted steps it loses.
  std::array<std::int64_t, kCreaseAngleCount> cost{};
  for (const auto& [id, marks] : survey.objects) {
    if (listed(fit.settings.smoothObjects, id)) continue;
    const std::int64_t weight = listed(shadedSmooth, id) ? kFoldWeight : kEdgeWeight;
    for (int i = 0; i < kCreaseAngleCount; ++i) {
      cost[i] += marks.turns[i] + weight * (marks.steps[0] - marks.clearSteps[i]);
    }
  }
  const auto chosen = std::min_element(cost.begin(), cost.end()) - cost.begin();
  fit.settings.creaseAngle = inkridge::settings_table::stored(
      inkridge::settings_table::creaseAngle, kSmallestFittedCreaseAngle + static_cast<int>(chosen));
}

}  // namespace inkhost
