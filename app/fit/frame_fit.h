// The whole of --fit on one frame: the depth survey and the settings it gives, then from the
// normals and their shading the smooth objects and the crease angle of the rest.
#pragma once

#include <set>
#include <string>

#include "fit/settings_fit.h"
#include "render/frame_source.h"

namespace inkhost {

// `user` holds the user's settings on the defaults; `userKeys` the top-level keys that the
// user set, which keep their values.
SettingsFit fitToFrame(const FrameSamples& frame, const SettingsModel& user,
                       const std::set<std::string>& userKeys);

}  // namespace inkhost
