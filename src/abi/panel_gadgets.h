// The settings panel's layout in the plug-in's resource and the ids of its gadgets: which
// gadget shows which top-level setting, and the buttons. The effect fills and reads the
// gadgets by them; the host finds by them, in the layout, the label and the group under which
// the panel shows a setting.
#pragma once

#include <cstdint>

#include "abi/settings_ids.h"

namespace inkridge::panel_gadget {

inline constexpr std::int32_t layout = 10001;

// The field, box or popup of each top-level setting, by the setting's container id.
struct SettingGadget {
  std::int32_t setting;
  std::int32_t gadget;
};

inline constexpr SettingGadget settingGadgets[] = {
    {settings_id::depthThreshold, 10002},    {settings_id::creaseAngle, 10003},
    {settings_id::creaseClearRadius, 10004}, {settings_id::idChangeIsCrease, 10005},
    {settings_id::fitTolerance, 10006},      {settings_id::minChainLength, 10007},
    {settings_id::fadeNear, 10008},          {settings_id::fadeFar, 10009},
    {settings_id::silhouetteStyle, 10011},   {settings_id::creaseStyle, 10015},
};

// The gadget that shows the setting stored under `setting`; 0 for one the panel does not show.
constexpr std::int32_t showing(std::int32_t setting) {
  for (const SettingGadget& entry : settingGadgets) {
    if (entry.setting == setting) return entry.gadget;
  }
  return 0;
}

inline constexpr std::int32_t editSilhouette = 10010;
inline constexpr std::int32_t copyToCreases = 10012;
inline constexpr std::int32_t copyToSilhouettes = 10013;
inline constexpr std::int32_t editCrease = 10014;

}  // namespace inkridge::panel_gadget
