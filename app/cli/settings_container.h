// The settings model written into an effect instance's settings container, laid out as the
// effect's defaults and panel lay it out (ids 100 to 109, parameter sub-containers 1000 and
// 1001 with integers under 1000 + i and reals under 2000 + i).
#pragma once

#include "cli/settings_model.h"
#include "services/container_service.h"

namespace inkhost {

void writeSettingsContainer(const SettingsModel& settings, Container& container);

}  // namespace inkhost
