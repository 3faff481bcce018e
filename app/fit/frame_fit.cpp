#include "fit/frame_fit.h"

#include "fit/crease_angle_fit.h"
#include "fit/softened_objects_fit.h"
#include "settings_io/length_scaling.h"

namespace inkhost {

SettingsFit fitToFrame(const FrameSamples& frame, const SettingsModel& user,
                       const std::set<std::string>& userKeys) {
  SettingsFit fit = fitSettings(surveyDepths(frame), frame.height, user, userKeys);
  // The normals are surveyed with the radius that this frame is drawn with.
  const float clearRadius = scaleLengths(fit.settings, frame.height).settings.creaseClearRadius;
  NormalSurvey normals = surveyNormals(frame, clearRadius);
  const std::vector<std::int32_t> shadedSmoothIds = shadedSmooth(surveyShading(frame));
  fitSoftenedObjects(shadedSmoothIds, normals, userKeys, fit);
  // The crease angle is chosen for the normals as the effect will see them.
  const NormalEasing easing(frame, fit.settings.softenedObjects);
  if (!easing.empty()) surveyEasedNormals(frame, clearRadius, easing, normals);
  fitCreaseAngle(normals, shadedSmoothIds, userKeys, fit);
  return fit;
}

}  // namespace inkhost
