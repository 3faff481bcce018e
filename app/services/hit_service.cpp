/*
 * Answers the effect's queries about a ray hit: objectOfHit goes from the hit record to a handle
 * of the object stored behind it, and objectId turns such a handle into the object's id.
 */
#include "services/hit_service.h"

#include <type_traits>

namespace inkhost {
namespace {

using inkridge::HitData;
using inkridge::HostObject;

static_assert(std::is_standard_layout_v<SceneHit>, "a SceneHit is found from its first member");

// Valid only for a HitData that is the first member of a SceneHit.
const SceneHit* sceneHitOf(const HitData* hit) { return reinterpret_cast<const SceneHit*>(hit); }

const HostObject* objectOfHit(const HitData* hit, std::int32_t /*faceIndex*/,
                              std::int32_t* /*scratch*/) {
  return hit != nullptr ? handleOf(&sceneHitOf(hit)->object) : nullptr;
}

std::int32_t objectId(const HitData* /*hit*/, const HostObject* object) {
  return object != nullptr ? objectOf<const SceneObject>(object)->id : -1;
}

const inkridge::HitFunctions kFunctions{&objectOfHit, &objectId};

}  // namespace

const inkridge::HitFunctions& hitFunctions() { return kFunctions; }

}  // namespace inkhost
