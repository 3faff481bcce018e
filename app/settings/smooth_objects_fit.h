// Objects shaded smooth and simply curved, found by --fit on the first frame, whose normals
// the host hands the effect as one (`smoothObjects`), and those whose normals it eases
// (`softenedObjects`). A smooth object's normals are
// interpolated across its faces, so they turn a little between any two neighbouring pixels,
// where a face shaded flat gives all its pixels the very same normal. Edge detection marks a
// crease wherever the normal turns by more than the crease angle between pixels two apart,
// which a strongly curved smooth surface does all over at small sizes (a torus a dozen pixels
// thick), and no crease angle removes those marks while keeping the edges of faces that are
// nearly as far apart. Where a smooth object folds, or turns away from the camera within its
// outline (a monkey's eyes and ears), the normal steps and its crease marks draw real lines.
//
// The rules: an object is shaded smooth when the frame shows at least kLeastShadingPairs
// pairs of neighbouring pixels of it (a pixel of the survey's lattice and the one to its right
// or below it) and fewer than 1 in kFlatPairShare of them have the same normal. On our Blender
// frames smooth objects have no such pair, objects shaded flat 22% (a torus of facets two pixels
// wide) to 100%; an object shaded smooth with flat faces (a cylinder's caps) whose flat faces give
// more than 1 in kFlatPairShare of its pairs keeps its normals, and its edges. It is simply curved
// when the crease marks that the normal survey finds on it at 20 degrees are even turns, at least
// kEvenTurnsPerStep for each step, and its steps turn by more than 45 degrees (the largest
// candidate crease angle), but for at most 1 in kMostFoldShare: a sphere, a torus, a cylinder,
// whose only steps are where the surface turns out of sight, its inner outline. Our smooth tori
// and spheres have 3.6 even turns per step and far more, with 97% of their steps or all beyond
// 45 degrees; our monkeys 0.4 to 4.9, with 21 to 52% of their steps folds below 45 degrees (a
// brow, an ear's rim). An object without crease marks is left as it is.
// Normals stored in half floats can repeat on a gently curved surface: such an object counts as
// flat, as without the fit.
//
// An object shaded smooth that is not simply curved, but whose crease marks at 20 degrees are
// still mostly even turns, at least kSoftenedTurns for every kSoftenedSteps steps, is one that
// the frame shows at too few pixels for its shape: its surface turns by more than 20 degrees
// between pixels two apart, and its folds (a monkey's brow and cheeks 40 pixels across) step
// within a pixel or two. The host eases its normals (`softenedObjects`, render/normal_easing.h),
// which halves those turns where it faces the camera, while its inner outlines, where it turns
// out of sight, still step beyond the crease angle. Measured on our Blender frames (a geometric
// reference of their lines, 320x240 to 1920x1080): the objects with at least 3 even turns for 2
// steps drew 290 fewer false or missed pixels at 320x240 for 10 more; where the steps were
// more, as on the same monkeys at 1920x1080, easing lost inner outlines (an ear's rim) that step
// by less than twice the crease angle.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/frame_source.h"
#include "settings/crease_angle_fit.h"
#include "settings/settings_fit.h"

namespace inkhost {

inline constexpr std::int64_t kLeastShadingPairs = 64;
inline constexpr std::int64_t kFlatPairShare = 32;
inline constexpr std::int64_t kEvenTurnsPerStep = 3;
inline constexpr std::int64_t kMostFoldShare = 10;  // at most 1 in 10 steps below 45 degrees
inline constexpr std::int64_t kSoftenedTurns = 3;
inline constexpr std::int64_t kSoftenedSteps = 2;

struct ShadingTally {
  std::int64_t pairs = 0;      // neighbouring pixels both on the object
  std::int64_t samePairs = 0;  // of them, those whose normals are equal in every component
};

// By object id, the objects that the frame shows in at least one pair.
std::map<std::int32_t, ShadingTally> surveyShading(const FrameSamples& frame);

// The sorted ids of the objects that the survey shows shaded smooth.
std::vector<std::int32_t> shadedSmooth(const std::map<std::int32_t, ShadingTally>& shading);

// Sets the fit's smoothObjects, of the objects shaded smooth (sorted ids), from the normal
// survey, unless the user set them.
void fitSmoothObjects(const std::vector<std::int32_t>& shadedSmooth, const NormalSurvey& normals,
                      const std::set<std::string>& userKeys, SettingsFit& fit);

// Sets the fit's softenedObjects, of the objects shaded smooth (sorted ids) that are not among
// its smoothObjects, from the normal survey, unless the user set them.
void fitSoftenedObjects(const std::vector<std::int32_t>& shadedSmooth, const NormalSurvey& normals,
                        const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
