// What --fit chose, told to the user: one line for --stats and a JSON record for --dump.
#pragma once

#include <cstdint>
#include <string>

#include "fit/settings_fit.h"

namespace inkhost {

// "fit (frame 1): logarithmic depth, scale 171.6, reference 2.5; depthThreshold 10, ..."
std::string fitSummaryLine(const SettingsFit& fit, std::int32_t frame);

// {"frame": 1, "surfacePixels": ..., "nearDistance": ..., "medianDistance": ...,
//  "farDistance": ..., "settings": {the fitted settings file}}
std::string fitRecordJson(const SettingsFit& fit, std::int32_t frame);

}  // namespace inkhost
