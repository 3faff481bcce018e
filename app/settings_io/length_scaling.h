// Lengths in pixels meant at a reference height, handed to the effect at the frame's height.
// An artist tunes a look on small previews and renders the finals large: with a
// referenceHeight, every setting and style parameter that the settings table marks as a length
// (the crease clearing radius, minChainLength, fitTolerance, radii, wavelengths) is scaled by
// the frame's height over the reference, so that the final draws the preview's picture, only
// sharper. The effect itself only ever sees pixels of the frame it draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/container_service.h"
#include "settings_io/settings_model.h"

namespace inkhost {

// A scaled length that the panel's range did not hold.
struct ClampedLength {
  std::string key;  // as --set names it: "minChainLength", "crease.Radius"
  double scaled;    // the length at the frame's height (rounded, for an integer)
  double handed;    // what the effect is handed instead: the end of the range it passed
};

struct ScaledLengths {
  // As the effect is to be handed them; their referenceHeight is the frame's height.
  SettingsModel settings;
  double scale = 1;  // the frame's height over the reference
  std::vector<ClampedLength> clamps;
};

// The lengths of `settings` at a frame of `frameHeight` rows. Without a referenceHeight, or
// at that very height, the settings are handed over as they are. Otherwise each length is
// scaled in double precision, an integer rounded half up, and the result kept within the
// panel's range, each such clamp listed.
ScaledLengths scaleLengths(const SettingsModel& settings, std::int32_t frameHeight);

// An instance's settings container, whose lengths are meant at `referenceHeight`, as the
// effect is handed it at a frame of `frameHeight` rows: the container itself where nothing is
// to be scaled. Throws SettingsError when a line kind's style index names no style.
Container scaleContainerLengths(const Container& settings,
                                std::optional<std::int32_t> referenceHeight,
                                std::int32_t frameHeight);

// "lengths at 2160 rows: 6 x those at referenceHeight 360; creaseClearRadius 18 -> 10", for
// --stats.
std::string lengthScalingLine(const SettingsModel& settings, const ScaledLengths& scaled);

// "creaseClearRadius is 18 at 2160 rows, beyond the panel's range; the effect is handed 10",
// one for each clamp, for warnings.
std::vector<std::string> clampWarnings(const ScaledLengths& scaled);

}  // namespace inkhost
