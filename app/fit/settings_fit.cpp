#include "fit/settings_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <sstream>
#include <vector>

#include "fit/survey_samples.h"
#include "render/reproducible_log.h"
#include "render/sample_lattice.h"
#include "settings_io/host_settings.h"

namespace inkhost {
namespace {

// A positive finite float's bits grow with its value; the top 17 of them (sign, exponent and
// 8 bits of the fraction) make bins of 1/256 relative width.
constexpr int kDroppedBits = 15;
constexpr std::uint32_t kBinCount = 1u << (32 - kDroppedBits);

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
                       const SampleLattice& lattice) {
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

}  // namespace

DepthSurvey surveyDepths(const FrameSamples& frame) {
  std::vector<std::uint32_t> bins(kBinCount, 0), grazingBins(kBinCount, 0);
  std::int64_t counted = 0;
  const SampleLattice lattice(frame);
  lattice.forEachPixel(frame, [&](std::int32_t x, std::int32_t y) {
    const PixelSample& sample = frame.samples[static_cast<std::size_t>(y) * frame.width + x];
    if (!counts(sample)) return;
    const std::uint32_t bin = binOf(sample.distance);
    ++bins[bin];
    if (grazingAt(frame, x, y)) ++grazingBins[bin];
    ++counted;
  });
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
  // The fitted lengths are chosen for the frame, and meant at its height wherever it is
  // drawn, unless the user's lengths are meant at another height: they are then chosen for
  // that one.
  if (!userKeys.contains(std::string(host_settings::referenceHeight.key))) {
    fit.settings.referenceHeight = frameHeight;
  }
  if (!userKeys.contains("creaseClearRadius")) {
    fit.settings.creaseClearRadius = radiusFor(*fit.settings.referenceHeight);
  }
  if (survey.surfacePixels == 0) return fit;
  const Span span = fadeSpan(survey);
  if (namesDepthMapping(userKeys)) {
    fitOnMapping(survey, span, userKeys, fit);
  } else if (hasAny(userKeys, {"depthThreshold", "fadeNear", "fadeFar"})) {
    fitPlain(survey, span, fit.settings, userKeys, fit);
  } else {
    fitLogarithmic(span, survey.grazing, fit.settings);
  }
  return fit;
}

}  // namespace inkhost
