// Settings fitted to the passes of one frame (`--fit`): the host looks at the distances of
// the surfaces in the frame and chooses the depth mapping and the distance settings, in the
// frame's own units, the crease clearing radius for its resolution and, from the normals,
// the crease angle for the sizes of its curved surfaces. A shot is fitted on its first frame
// only, so that its settings stay the same from frame to frame.
//
// The rules, all in double precision with reproducibleLog, so that the same frame gives the
// same settings on every machine; every survey looks at the pixels of the frame's lattice
// (survey_lattice.h: a sample of the pixels on large frames):
// - near, median, far: the 1st, 50th and 99th percentile of the surfaces' distances (hit
//   pixels with a positive finite distance), read from a histogram of the float values'
//   top 17 bits (bins of 1/256 of relative width). A spread far/near below 2 is widened to 2
//   about their geometric mean; one above 256 is cut to 256 from near.
// - grazing: a plane seen so nearly edge-on that neighbouring pixels step by more than a
//   jump (a ground towards the horizon) is marked all over, and its thinned marks end up
//   half a band below its true border; no threshold on the relative jump avoids that, as the
//   band is 1 / (jump - 1) pixels high whatever the distance. A surface pixel is grazing when
//   its two neighbours in a row or a column lie on one plane with it (their inverse distances
//   step evenly, as on any plane in perspective), on its own object, and one of them is more
//   than a jump farther. The grazing distance is the nearest bin distance beyond which at
//   least half the surface pixels, and at least a row's width of them, are grazing; none
//   when there is no such bin.
// - The jump: smooth surfaces step by up to about 4% of their distance between neighbouring
//   pixels, the jumps of an object over itself are 10% and more, so a silhouette is a jump
//   of more than 6% of the distance.
// - Logarithmic mapping (the fit's own choice): distances are handed to the effect as
//   scale * ln(distance / reference), reference = near / 2, so that the 6% jump is the same
//   step at every distance. The mapping's limit is the grazing distance: beyond it the
//   surfaces show no depth jumps, and their outlines come from the borders against the
//   background and other objects alone. Plain mapping (when the user gives depthThreshold, fadeNear
//   or fadeFar in scene units without a mapping of their own): distances are scaled, and the jump
//   is 6% of the median distance unless the user set depthThreshold.
// - The scale makes depthThreshold a whole number K that tracing can use as its link
//   threshold (depth values 0 to 255 from fadeNear to fadeFar): tracing then breaks a line
//   where its depth changes by about four jumps, as the defaults do at their own scale, and
//   one depth byte stays well below K. K = max(1, round(4 * 255 * jump / (far - near))),
//   with jump, far and near on the mapping's scale before scaling.
// - fadeNear and fadeFar are near and far mapped; creaseClearRadius is 5 pixels at a height
//   of 720 pixels, in proportion to the height, 1 to 10.
// - creaseAngle, from the normals (fitCreaseAngle): edge detection marks a crease where the
//   normals of opposite neighbours turn by more than the angle, on one object without a depth
//   jump. At an edge between flat faces, and where a smooth surface folds sharply, the turn is
//   a step: the pixels twice as far out turn by hardly more. On a strongly curved smooth
//   surface the normal turns evenly, by about twice as much over twice the distance, and by
//   more the fewer pixels the surface covers: at small sizes by more than 20 degrees (a torus
//   a dozen pixels thick). For every whole angle from 20 to 45 degrees the survey counts the
//   pixels turning by more, steps and even turns apart, leaving out those that crease clearing
//   removes. The angle is the one (the smallest, of equal ones) with the fewest even turns
//   beyond it plus the steps it loses (those whose cosine is within 1e-4 of the angle's count
//   as lost too, so that no edge hangs on the last bits of a cosine; flat faces give every
//   pixel of an edge the same turn, so an edge is kept or lost whole), each lost step weighing
//   five even turns on an object shaded flat, where it is an edge between faces, and two on
//   an object shaded smooth (smooth_objects_fit.h), where it is a fold of a surface that is
//   meant to look smooth: not every even turn draws a false line, while a lost edge is a lost
//   line of the shape; a smooth object's sharp folds at small sizes (a monkey's brow and
//   cheeks at 320x240) draw lines that are none. The candidates' cosines are a table that the
//   compiler evaluates from their series. The pixels are counted by object, and the objects
//   that the fit hands the effect with one normal are left out.
// Whatever the user set stays as set: a user's mapping is kept and the other values fitted
// on it; a user's distance in scene units is scaled with the plain mapping's scale.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/frame_source.h"
#include "settings/settings_model.h"

namespace inkhost {

struct DepthSurvey {
  // The pixels whose distance counts: on the survey's lattice, times the pixels that each
  // of its pixels stands for.
  std::int64_t surfacePixels = 0;
  double near = 0;
  double median = 0;
  double far = 0;
  double grazing = INFINITY;  // see above; INFINITY when there is none
};

DepthSurvey surveyDepths(const FrameSamples& frame);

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

struct SettingsFit {
  SettingsModel settings;
  DepthSurvey survey;
  std::string note;  // a warning when the result cannot work as intended, else empty
};

// `user` holds the user's settings on the defaults; `userKeys` the top-level keys that the
// user set. A frame without surfaces changes nothing but creaseClearRadius.
SettingsFit fitSettings(const DepthSurvey& survey, std::int32_t frameHeight,
                        const SettingsModel& user, const std::set<std::string>& userKeys);

// Sets the fit's creaseAngle from the survey, unless the user set it, leaving out the fit's
// smoothObjects: the effect is handed one normal for them. `shadedSmooth`: the sorted ids of
// the objects shaded smooth.
void fitCreaseAngle(const NormalSurvey& survey, const std::vector<std::int32_t>& shadedSmooth,
                    const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
