// The crease angle that --fit chooses from the normals of the first frame. Edge detection
// marks a crease where the normals of opposite neighbours turn by more than the angle, on one
// object without a depth jump. At an edge between flat faces, and where a smooth surface folds
// sharply, the turn is a step: the pixels twice as far out turn by hardly more. On a strongly
// curved smooth surface the normal turns evenly, by about twice as much over twice the distance,
// and by more the fewer pixels the surface covers: at small sizes by more than 20 degrees (a torus
// a dozen pixels thick). For every whole angle from 20 to 45 degrees the survey counts the
// pixels turning by more, steps and even turns apart, leaving out those that crease clearing
// removes. The angle is the one (the smallest, of equal ones) with the fewest even turns
// beyond it plus the steps it loses (those whose cosine is within 1e-4 of the angle's count
// as lost too, so that no edge hangs on the last bits of a cosine; flat faces give every
// pixel of an edge the same turn, so an edge is kept or lost whole), each lost step weighing
// five even turns on an object shaded flat, where it is an edge between faces, and two on
// an object shaded smooth (softened_objects_fit.h), where it is a fold of a surface that is
// meant to look smooth: not every even turn draws a false line, while a lost edge is a lost
// line of the shape; a smooth object's sharp folds at small sizes (a monkey's brow and
// cheeks at 320x240) draw lines that are none. The candidates' cosines are a table that the
// compiler evaluates from their series. The pixels are counted by object, with the normals of
// softened objects as the host eases them, and the objects that the user has the effect handed
// one normal (smoothObjects) are left out.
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
// Far beyond the rounding of a dot product of float normals (about 1e-7), far below the
// cosines' differences between neighbouring candidates (6e-3 at 20 degrees, 12e-3 at 45).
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

// Sets the fit's creaseAngle from the survey, unless the user set it, leaving out the
// smoothObjects: the effect is handed one normal for them. `shadedSmooth`: the sorted ids of
// the objects shaded smooth.
void fitCreaseAngle(const NormalSurvey& survey, const std::vector<std::int32_t>& shadedSmooth,
                    const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
