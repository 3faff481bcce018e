// Registers the effect with the host under its fixed id, after the start-up notice.
#pragma once

#include <cstdint>

#include "host/host_api.h"

namespace inkridge {

inline constexpr std::int32_t kEffectNameStringId = 10000;

// The callbacks the effect hands the host.
EffectCallbacks effectCallbacks();

// Answers the host's registration result, or 1 without registering when the resource names
// no effect.
std::int32_t registerEffect(const HostResource* resource);

}  // namespace inkridge
