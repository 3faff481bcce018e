// --fit for the render and settings commands: the settings fitted to the first frame of the
// input, and the input then handing the effect distances on the fitted depth mapping.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "cli/render_input.h"
#include "settings/settings_fit.h"

namespace inkhost {

// Reads the first frame of `input` (an InputError when it cannot be had) and fits the
// settings to it; notes go to standard error unless quiet. The input keeps the frame read,
// so that rendering it does not read it again.
SettingsFit fitToFirstFrame(RenderInput& input, const SettingsModel& user,
                            const std::set<std::string>& userKeys, bool quiet);

// Wraps the input's source so that its distances go through the mapping (nothing changes
// for the identity).
void mapInputDepths(RenderInput& input, const DepthMapping& mapping);

// fit.json in the --dump folder of the fitted frame (the first one).
void writeFitRecord(const std::filesystem::path& folder, std::int32_t frame,
                    const SettingsFit& fit);

}  // namespace inkhost
