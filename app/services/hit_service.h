// What the host's camera rays hit: each hit knows the scene object it landed on, and each
// object its id.
#pragma once

#include <cstdint>

#include "abi/call_records.h"
#include "services/host_handle.h"

namespace inkhost {

// A scene object, as far as a hit tells of it.
struct SceneObject {
  std::int32_t id = 0;
};

template <>
struct HandleFor<SceneObject> {
  using type = inkridge::HostObject;
};

// The host's own hit: the record the effect reads, followed by the object that was hit. The
// effect gets a pointer to `data`; the hit queries find the rest from there.
struct SceneHit {
  inkridge::HitData data{};
  SceneObject object;
};

// The table that goes into the record's hits word; its queries take only the HitData of a
// SceneHit.
const inkridge::HitFunctions& hitFunctions();

}  // namespace inkhost
