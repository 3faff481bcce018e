// --fit's settings from the passes of a shot's first frame: the depth survey of its surfaces'
// distances, and from it the depth mapping, the distance settings and the crease clearing
// radius; the frame's height becomes the reference height. The crease angle and the softened
// objects come from the normals (crease_angle_fit.h, softened_objects_fit.h; frame_fit.h runs
// the whole fit). The rules, their thresholds and the measurements that chose them are
// docs/fit.md's; the same frame gives the same settings on every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "render/frame_source.h"
#include "settings_io/settings_model.h"

namespace inkhost {

struct DepthSurvey {
  // The pixels whose distance counts: on the survey's lattice, times the pixels that each
  // of its pixels stands for.
  std::int64_t surfacePixels = 0;
  // The 1st, 50th and 99th percentile of those pixels' distances.
  double near = 0;
  double median = 0;
  double far = 0;
  // The nearest distance beyond which the surfaces are mostly seen edge-on (docs/fit.md, "The
  // grazing survey"); INFINITY when there is none.
  double grazing = INFINITY;
};

// Surveys the pixels of the frame's lattice (render/sample_lattice.h).
DepthSurvey surveyDepths(const FrameSamples& frame);

struct SettingsFit {
  SettingsModel settings;
  DepthSurvey survey;
  std::string note;  // a warning when the result cannot work as intended, else empty
};

// `user` (the user's settings on the defaults) with the depth mapping, the distance settings
// and creaseClearRadius (for a frame `frameHeight` pixels high) fitted, but for the top-level
// keys in `userKeys`, which the user set and which keep their values: a user's mapping is kept
// and the rest fitted on it, a user's distances in scene units are scaled with the distances.
// A frame without surfaces changes nothing but creaseClearRadius and
// referenceHeight; a user's referenceHeight stays, and the lengths are chosen for it.
SettingsFit fitSettings(const DepthSurvey& survey, std::int32_t frameHeight,
                        const SettingsModel& user, const std::set<std::string>& userKeys);

}  // namespace inkhost
