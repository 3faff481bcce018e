// The settings model written into an effect instance's settings container and read back, laid out
// as the effect's defaults and panel lay it out (ids 100 to 109, parameter sub-containers 1000 and
// 1001 with integers under 1000 + i and reals under 2000 + i).
#pragma once

#include "services/container_service.h"
#include "settings_io/settings_model.h"

namespace inkhost {

void writeSettingsContainer(const SettingsModel& settings, Container& container);

// The settings as the panel left them in an instance's container; absent values read as 0, as
// the effect reads them. Throws SettingsError when a line kind's style index names no style.
SettingsModel readSettingsContainer(const Container& container);

}  // namespace inkhost
