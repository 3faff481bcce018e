// --fit for the render and settings commands: the settings fitted to the first frame of the
// input, and the input then handing the effect its samples as the fitted settings say.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "cli/render_input.h"
#include "fit/settings_fit.h"

namespace inkhost {

// Reads the first frame of `input` (an InputError when it cannot be had) and fits the
// settings to it; notes go to standard error unless quiet. The input keeps the frame read,
// so that rendering it does not read it again.
SettingsFit fitToFirstFrame(RenderInput& input, const SettingsModel& user,
                            const std::set<std::string>& userKeys, bool quiet);

// Wraps the input's source so that the effect is handed its samples as the settings' depth
// mapping and smooth objects say (nothing changes when they change nothing).
void mapInputSamples(RenderInput& input, const SettingsModel& settings);

// fit.json in the --dump folder of the fitted frame (the first one).
void writeFitRecord(const std::filesystem::path& folder, std::int32_t frame,
                    const SettingsFit& fit);

}  // namespace inkhost
