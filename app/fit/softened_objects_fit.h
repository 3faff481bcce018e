// The objects whose normals the host eases (`softenedObjects`, render/normal_easing.h), found by
// --fit on the first frame. A smooth object's normals are interpolated across its faces, so they
// turn a little between any two neighbouring pixels, where a face shaded flat gives all its
// pixels the very same normal. Edge detection marks a crease wherever the normal turns by more
// than the crease angle between pixels two apart, which a smooth surface does all over when the
// frame shows it at few pixels for its curvature (a torus a dozen pixels thick turns evenly by
// more than 20 degrees; a monkey's brow and cheeks 40 pixels across fold within a pixel or two),
// and no crease angle removes those marks while keeping the edges of faces that are nearly as
// far apart. Eased, its turns are halved where it faces the camera, while where it turns out of
// sight (a torus's hole, a monkey's eyes and ears: its inner outlines) its normals still step
// beyond the crease angle.
//
// The rules: an object is shaded smooth when the frame shows at least kLeastShadingPairs
// pairs of neighbouring pixels of it (a pixel of the survey's lattice and the one to its right
// or below it) and fewer than 1 in kFlatPairShare of them have the same normal. On our Blender
// frames smooth objects have no such pair, objects shaded flat 22% (a torus of facets two pixels
// wide) to 100%; an object shaded smooth with flat faces (a cylinder's caps) whose flat faces give
// more than 1 in kFlatPairShare of its pairs keeps its normals, and its edges. It is softened when
// the crease marks that the normal survey finds on it at 20 degrees are mostly even turns, at
// least kSoftenedTurns for every kSoftenedSteps steps: shown at too few pixels for its shape.
// Where its steps are more, as on the same monkeys at 1920x1080, its folds are drawn by pixels
// enough, and easing lost inner outlines (an ear's rim) that step by less than twice the crease
// angle. An object without crease marks is left as it is. Normals stored in half floats can
// repeat on a gently curved surface: such an object counts as flat, as without the fit.
//
// Handing such objects one normal instead (`smoothObjects`, which the user may still set) lost
// the inner outlines without a depth jump: a far torus's hole at 320x240.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fit/crease_angle_fit.h"
#include "fit/settings_fit.h"
#include "render/frame_source.h"

namespace inkhost {

inline constexpr std::int64_t kLeastShadingPairs = 64;
inline constexpr std::int64_t kFlatPairShare = 32;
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

// Sets the fit's softenedObjects, of the objects shaded smooth (sorted ids) that are not among
// its smoothObjects, from the normal survey, unless the user set them.
void fitSoftenedObjects(const std::vector<std::int32_t>& shadedSmooth, const NormalSurvey& normals,
                        const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
