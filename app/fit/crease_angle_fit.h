// --fit's crease angle, from the normals of the first frame. The normal survey counts, by
// object and for every candidate angle, the pixels whose normals turn beyond it as edge
// detection compares them, and crease clearing keeps: steps (an edge between flat faces, a
// sharp fold) and even turns (a strongly curved surface) apart; the angle weighs the even
// turns it clears against the steps it loses. The rule, its weights and margin and the
// measurements that chose them are docs/fit.md's ("The normal survey", "The crease angle").
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fit/settings_fit.h"
#include "render/frame_source.h"
#include "render/normal_easing.h"

namespace inkhost {

// The crease angles that the fit chooses from, in whole degrees.
inline constexpr int kSmallestFittedCreaseAngle = 20;
inline constexpr int kLargestFittedCreaseAngle = 45;
inline constexpr int kCreaseAngleCount = kLargestFittedCreaseAngle - kSmallestFittedCreaseAngle + 1;
// A step counts as kept at an angle only when its cosine lies more than this below the
// angle's: no edge hangs on the last bits of a cosine (docs/fit.md says why this much).
inline constexpr double kCreaseCosineMargin = 1e-4;

// For each candidate crease angle (kSmallestFittedCreaseAngle + i degrees), the pixels that
// edge detection would mark as creases at that angle and crease clearing keeps, split by how
// their normals turn: at a step (an edge between flat faces, a sharp fold) or evenly (a
// strongly curved surface, or facets smaller than the pixels).
struct NormalTally {
  std::array<std::int64_t, kCreaseAngleCount> steps{};
  std::array<std::int64_t, kCreaseAngleCount> turns{};
  // The steps whose cosine lies more than kCreaseCosineMargin below the angle's: those that
  // edge detection keeps at that angle without hanging on the last bits of a cosine.
  std::array<std::int64_t, kCreaseAngleCount> clearSteps{};
};

struct NormalSurvey {
  std::map<std::int32_t, NormalTally> objects;  // by object id, those with a pixel counted
};

// `clearRadius`: the creaseClearRadius that the frame is drawn with.
NormalSurvey surveyNormals(const FrameSamples& frame, float clearRadius);

// Surveys again the objects whose normals `easing` eases, as the effect will see them.
void surveyEasedNormals(const FrameSamples& frame, float clearRadius, const NormalEasing& easing,
                        NormalSurvey& normals);

// Sets the fit's creaseAngle from the survey, unless the user set it: the candidate (the
// smallest of equal ones) with the fewest even turns beyond it plus the steps it loses, a lost
// step weighing more on an object shaded flat than on one in `shadedSmooth` (sorted ids). The
// smoothObjects are left out: the effect is handed one normal for them.
void fitCreaseAngle(const NormalSurvey& survey, const std::vector<std::int32_t>& shadedSmooth,
                    const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
