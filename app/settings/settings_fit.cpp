#include "settings/settings_fit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "render/reproducible_log.h"
#include "settings/object_tallies.h"
#include "settings/survey_lattice.h"

namespace inkhost {
namespace {

// A positive finite float's bits grow with its value; the top 17 of them (sign, exponent and
// 8 bits of the fraction) make bins of 1/256 relative width.
constexpr int kDroppedBits = 15;
constexpr std::uint32_t kBinCount = 1u << (32 - kDroppedBits);

constexpr double kJumpRatio = 1.06;       // a silhouette: 6% farther
constexpr double kLinkJumps = 4;          // tracing breaks a line at about four jumps
constexpr double kDepthValueSteps = 255;  // depth values from fadeFar to fadeNear
constexpr double kSmallestSpread = 2;     // far / near
constexpr double kLargestSpread = 256;
constexpr double kMostLinkSteps = 4 * 255;  // beyond, every depth difference links anyway
constexpr std::int32_t kRadiusAtReferenceHeight = 5;
constexpr std::int32_t kReferenceHeight = 720;
constexpr float kSmallestRadius = 1;
constexpr float kLargestRadius = 10;

constexpr double kEvenStep = 1.0 / 64;         // inverse distances of a plane: 1/64 of their step
constexpr std::int64_t kMostGrazingShare = 2;  // at least 1 in 2 surface pixels beyond

std::uint32_t binOf(float distance) {
  return std::bit_cast<std::uint32_t>(distance) >> kDroppedBits;
}

float binStart(std::uint32_t bin) { return std::bit_cast<float>(bin << kDroppedBits); }

float binValue(std::uint32_t bin) {
  // The middle of the bin.
  return std::bit_cast<float>((bin << kDroppedBits) | (1u << (kDroppedBits - 1)));
}

float radiusFor(std::int32_t height) {
  const std::int64_t rounded =
      (static_cast<std::int64_t>(height) * kRadiusAtReferenceHeight + kReferenceHeight / 2) /
      kReferenceHeight;
  return std::clamp(static_cast<float>(rounded), kSmallestRadius, kLargestRadius);
}

// The fade span from near to far, kept between the smallest and the largest spread.
struct Span {
  double near;
  double far;
};

Span fadeSpan(const DepthSurvey& survey) {
  if (survey.far < survey.near * kSmallestSpread) {
    const double centre = std::sqrt(survey.near * survey.far);
    const double half = std::sqrt(kSmallestSpread);
    return {centre / half, centre * half};
  }
  return {survey.near, std::min(survey.far, survey.near * kLargestSpread)};
}

// The whole-number depthThreshold K for a jump and a fade range, both on one scale.
double linkSteps(double jump, double range) {
  const double steps = std::trunc(kLinkJumps * kDepthValueSteps * jump / range + 0.5);
  if (!(steps <= kMostLinkSteps)) return kMostLinkSteps;  // NaN too
  return std::max(1.0, steps);
}

bool hasAny(const std::set<std::string>& keys, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(),
                     [&keys](const char* name) { return keys.contains(name); });
}

void fitLogarithmic(const Span& span, double grazing, SettingsModel& settings) {
  DepthMapping mapping{DepthMapping::Kind::logarithmic, 1, span.near / 2};
  const double jump = reproducibleLog(kJumpRatio);
  const double range = mapping.applyExact(span.far) - mapping.applyExact(span.near);
  const double steps = linkSteps(jump, range);
  mapping.scale = steps / jump;
  settings.depthMapping = mapping;
  settings.depthThreshold = static_cast<float>(steps);
  settings.fadeNear = static_cast<float>(mapping.applyExact(span.near));
  settings.fadeFar = static_cast<float>(mapping.applyExact(span.far));
  settings.depthMapping.limit = grazing;
}

// The user's distances are in scene units: they are scaled with the distances.
void fitPlain(const DepthSurvey& survey, const Span& span, const SettingsModel& user,
              const std::set<std::string>& userKeys, SettingsFit& fit) {
  const auto sceneValue = [&](const char* key, float userValue, double fitted) {
    return userKeys.contains(key) ? static_cast<double>(userValue) : fitted;
  };
  const double jump =
      sceneValue("depthThreshold", user.depthThreshold, (kJumpRatio - 1) * survey.median);
  const double near = sceneValue("fadeNear", user.fadeNear, span.near);
  const double far = sceneValue("fadeFar", user.fadeFar, span.far);
  if (!(jump > 0) || !std::isfinite(jump)) {
    fit.note = "depthThreshold is not a positive distance: the distances are not scaled";
    return;
  }
  const double scale = linkSteps(jump, far - near) / jump;
  SettingsModel& settings = fit.settings;
  settings.depthMapping = DepthMapping{DepthMapping::Kind::plain, scale, 1};
  settings.depthThreshold = static_cast<float>(scale * jump);
  settings.fadeNear = static_cast<float>(scale * near);
  settings.fadeFar = static_cast<float>(scale * far);
}

// The user's mapping stays; the values that the user left are fitted in its units.
void fitOnMapping(const DepthSurvey& survey, const Span& span,
                  const std::set<std::string>& userKeys, SettingsFit& fit) {
  SettingsModel& settings = fit.settings;
  const DepthMapping& mapping = settings.depthMapping;
  const double jump = mapping.kind == DepthMapping::Kind::logarithmic
                          ? mapping.scale * reproducibleLog(kJumpRatio)
                          : mapping.scale * (kJumpRatio - 1) * survey.median;
  if (!userKeys.contains("depthThreshold")) settings.depthThreshold = static_cast<float>(jump);
  if (!userKeys.contains("fadeNear")) {
    settings.fadeNear = static_cast<float>(mapping.applyExact(span.near));
  }
  if (!userKeys.contains("fadeFar")) {
    settings.fadeFar = static_cast<float>(mapping.applyExact(span.far));
  }
  if (std::trunc(settings.depthThreshold) < 1) {
    std::ostringstream note;
    note << "depthThreshold " << settings.depthThreshold
         << " is below 1 on this depth mapping: tracing links no pixels (a larger "
            "depthScale helps)";
    fit.note = note.str();
  }
}

bool counts(const PixelSample& sample) {
  return sample.hit && sample.distance > 0 && std::isfinite(sample.distance);
}

// The pixel between `before` and `after`, one of them more than a jump farther, on a plane
// of its own object.
bool grazingBetween(const PixelSample& before, const PixelSample& centre,
                    const PixelSample& after) {
  if (!counts(before) || !counts(after) || before.objectId != centre.objectId ||
      after.objectId != centre.objectId) {
    return false;
  }
  const double inverseBefore = 1.0 / before.distance, inverseAfter = 1.0 / after.distance;
  const double uneven = inverseBefore - 2.0 / centre.distance + inverseAfter;
  return std::abs(uneven) <= kEvenStep * std::abs(inverseBefore - inverseAfter);
}

// Whether a pair of opposite neighbours has one more than a jump farther than `centre`.
bool jumpsAway(const PixelSample& before, const PixelSample& centre, const PixelSample& after) {
  return std::max<double>(before.distance, after.distance) > centre.distance * kJumpRatio;
}

bool grazingAt(const FrameSamples& frame, std::int32_t x, std::int32_t y) {
  const std::int32_t w = frame.width;
  const PixelSample* const centre = &frame.samples[static_cast<std::size_t>(y) * w + x];
  // Most pixels fail the cheap test of distances first.
  if (x > 0 && x + 1 < w && jumpsAway(centre[-1], *centre, centre[1]) &&
      grazingBetween(centre[-1], *centre, centre[1])) {
    return true;
  }
  return y > 0 && y + 1 < frame.height && jumpsAway(centre[-w], *centre, centre[w]) &&
         grazingBetween(centre[-w], *centre, centre[w]);
}

// The nearest bin start beyond which at least half the surface pixels, and at least a row's
// width of them, are grazing.
double grazingDistance(const std::vector<std::uint32_t>& bins,
                       const std::vector<std::uint32_t>& grazingBins, std::int32_t width,
                       const SurveyLattice& lattice) {
  double distance = INFINITY;
  std::int64_t beyond = 0, grazingBeyond = 0;
  for (std::uint32_t bin = kBinCount; bin-- > 0;) {
    beyond += bins[bin];
    grazingBeyond += grazingBins[bin];
    if (bins[bin] > 0 && beyond * lattice.pixelsPerSample() >= width &&
        grazingBeyond * kMostGrazingShare >= beyond) {
      distance = binStart(bin);
    }
  }
  return distance;
}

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

double dot(const PixelSample& a, const PixelSample& b) {
  return static_cast<double>(a.normal[0]) * b.normal[0] +
         static_cast<double>(a.normal[1]) * b.normal[1] +
         static_cast<double>(a.normal[2]) * b.normal[2];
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
// turns by about twice as much. It is a step too where those pixels show another object, lie
// beyond a jump or outside the frame. Only a turn beyond the smallest candidate angle is told
// apart; a smaller one is no step.
struct NormalTurn {
  double cosine = 1;
  bool step = false;
};

NormalTurn normalTurnAt(const FrameSamples& frame, std::int32_t x, std::int32_t y) {
  const std::int32_t w = frame.width;
  const auto at = [&frame, w](std::int32_t px, std::int32_t py) -> const PixelSample& {
    return frame.samples[static_cast<std::size_t>(py) * w + px];
  };
  NormalTurn turn;
  std::int32_t dx = 0, dy = 0;  // the direction of the largest turn
  for (const auto& [px, py] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
    const double cosine = dot(at(x - px, y - py), at(x + px, y + py));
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
  if (bx < 0 || by < 0 || ax >= w || ay >= frame.height) return turn;
  const PixelSample& middle = at(x, y);
  const PixelSample& before = at(bx, by);
  const PixelSample& after = at(ax, ay);
  if (!onSurfaceOf(middle, before) || !onSurfaceOf(middle, after)) return turn;
  turn.step = 1 - dot(before, after) < kConcentratedGrowth * (1 - turn.cosine);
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

}  // namespace

NormalSurvey surveyNormals(const FrameSamples& frame, float clearRadius) {
  SilhouetteMap silhouettes(frame);
  ObjectTallies<NormalTally> objects;
  const auto radius = static_cast<std::int32_t>(clearRadius);
  const SurveyLattice lattice(frame.height);
  const std::int32_t start = std::max(1, lattice.first);
  for (std::int32_t y = start; y + 1 < frame.height; y += lattice.stride) {
    for (std::int32_t x = start; x + 1 < frame.width; x += lattice.stride) {
      const PixelSample& pixel = frame.samples[static_cast<std::size_t>(y) * frame.width + x];
      if (!counts(pixel)) continue;
      const NormalTurn turn = normalTurnAt(frame, x, y);
      // The disc includes the pixel itself: a pixel that may be a silhouette is no crease.
      if (turn.cosine >= kCandidateCosines[0] || silhouettes.within(x, y, radius)) continue;
      NormalTally& object = objects.of(pixel.objectId);
      auto& tally = turn.step ? object.steps : object.turns;
      for (int i = 0; i < kCreaseAngleCount && turn.cosine < kCandidateCosines[i]; ++i) {
        ++tally[i];
        if (turn.step && turn.cosine < kCandidateCosines[i] - kCreaseCosineMargin) {
          ++object.clearSteps[i];
        }
      }
    }
  }
  return NormalSurvey{std::move(objects).take()};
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

DepthSurvey surveyDepths(const FrameSamples& frame) {
  std::vector<std::uint32_t> bins(kBinCount, 0), grazingBins(kBinCount, 0);
  std::int64_t counted = 0;
  const SurveyLattice lattice(frame.height);
  for (std::int32_t y = lattice.first; y < frame.height; y += lattice.stride) {
    for (std::int32_t x = lattice.first; x < frame.width; x += lattice.stride) {
      const PixelSample& sample = frame.samples[static_cast<std::size_t>(y) * frame.width + x];
      if (!counts(sample)) continue;
      const std::uint32_t bin = binOf(sample.distance);
      ++bins[bin];
      if (grazingAt(frame, x, y)) ++grazingBins[bin];
      ++counted;
    }
  }
  DepthSurvey survey;
  survey.surfacePixels = counted * lattice.pixelsPerSample();
  if (counted == 0) return survey;
  survey.grazing = grazingDistance(bins, grazingBins, frame.width, lattice);
  const std::int64_t last = counted - 1;
  const std::int64_t ranks[] = {last / 100, last / 2, last * 99 / 100};
  double* const values[] = {&survey.near, &survey.median, &survey.far};
  std::int64_t below = 0;  // pixels in the bins before `bin`
  std::size_t next = 0;
  for (std::uint32_t bin = 0; bin < kBinCount && next < 3; ++bin) {
    below += bins[bin];
    while (next < 3 && ranks[next] < below) *values[next++] = binValue(bin);
  }
  return survey;
}

SettingsFit fitSettings(const DepthSurvey& survey, std::int32_t frameHeight,
                        const SettingsModel& user, const std::set<std::string>& userKeys) {
  SettingsFit fit{user, survey, {}};
  if (!userKeys.contains("creaseClearRadius")) {
    fit.settings.creaseClearRadius = radiusFor(frameHeight);
  }
  if (survey.surfacePixels == 0) return fit;
  const Span span = fadeSpan(survey);
  if (hasAny(userKeys, {"depthMapping", "depthScale", "depthReference", "depthLimit"})) {
    fitOnMapping(survey, span, userKeys, fit);
  } else if (hasAny(userKeys, {"depthThreshold", "fadeNear", "fadeFar"})) {
    fitPlain(survey, span, fit.settings, userKeys, fit);
  } else {
    fitLogarithmic(span, survey.grazing, fit.settings);
  }
  return fit;
}

}  // namespace inkhost
