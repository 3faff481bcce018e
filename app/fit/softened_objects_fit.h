// --fit's softened objects (`softenedObjects`, whose normals the host eases:
// render/normal_easing.h): the objects shaded smooth that the first frame shows at too few
// pixels for their shape, whose even turns would draw crease marks all over them. The rules
// behind the constants below and the measurements that chose them are docs/fit.md's ("Objects
// shaded smooth", "Softened objects").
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

// By object id, the objects that the frame shows in at least one pair: a pixel of the frame's
// lattice and the one to its right or below it.
std::map<std::int32_t, ShadingTally> surveyShading(const FrameSamples& frame);

// The sorted ids of the objects that the survey shows shaded smooth: in at least
// kLeastShadingPairs pairs, fewer than 1 in kFlatPairShare of them alike.
std::vector<std::int32_t> shadedSmooth(const std::map<std::int32_t, ShadingTally>& shading);

// Sets the fit's softenedObjects, unless the user set them: of the objects shaded smooth
// (sorted ids) that are not among its smoothObjects, those whose crease marks in the normal
// survey at the smallest candidate angle are at least kSoftenedTurns even turns for every
// kSoftenedSteps steps.
void fitSoftenedObjects(const std::vector<std::int32_t>& shadedSmooth, const NormalSurvey& normals,
                        const std::set<std::string>& userKeys, SettingsFit& fit);

}  // namespace inkhost
