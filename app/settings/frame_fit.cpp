#include "settings/frame_fit.h"

#include "settings/smooth_objects_fit.h"

namespace inkhost {

SettingsFit fitToFrame(const FrameSamples& frame, const SettingsModel& user,
                       const std::set<std::string>& userKeys) {
  SettingsFit fit = fitSettings(surveyDepths(frame), frame.height, user, userKeys);
  const NormalSurvey normals = surveyNormals(frame, fit.settings.creaseClearRadius);
  fitSmoothObjects(surveyShading(frame), normals, userKeys, fit);
  fitCreaseAngle(normals, userKeys, fit);
  return fit;
}

}  // namespace inkhost
