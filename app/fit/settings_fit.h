// Settings fitted to the passes of one frame (`--fit`): the host looks at the distances of
// the surfaces in the frame and chooses the depth mapping and the distance settings, in the
// frame's own units, the crease clearing radius for its resolution and, from the normals,
// the crease angle for the sizes of its curved surfaces. A shot is fitted on its first frame
// only, so that its settings stay the same from frame to frame.
//
// The rules, all in double precision with reproducibleLog, so that the same frame gives the
// same settings on every machine; every survey looks at the pixels of the frame's lattice
// (render/sample_lattice.h: a sample of the pixels on large frames):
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
// - creaseAngle and softenedObjects, from the normals: crease_angle_fit.h and
//   softened_objects_fit.h.
// Whatever the user set stays as set: a user's mapping is kept and the other values fitted
// on it; a user's distance in scene units is scaled with the plain mapping's scale.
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
  double near = 0;
  double median = 0;
  double far = 0;
  double grazing = INFINITY;  // see above; INFINITY when there is none
};

DepthSurvey surveyDepths(const FrameSamples& frame);

struct SettingsFit {
  SettingsModel settings;
  DepthSurvey survey;
  std::string note;  // a warning when the result cannot work as intended, else empty
};

// `user` holds the user's settings on the defaults; `userKeys` the top-level keys that the
// user set. A frame without surfaces changes nothing but creaseClearRadius.
SettingsFit fitSettings(const DepthSurvey& survey, std::int32_t frameHeight,
                        const SettingsModel& user, const std::set<std::string>& userKeys);

}  // namespace inkhost
