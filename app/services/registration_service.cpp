/*
 * Keeps a list of accepted registrations under one mutex. registerEffect appends and answers 1, or
 * answers 0 and leaves the list as it was; the other functions copy or clear the list or switch
 * refusal on and off.
 */
#include "services/registration_service.h"

#include <mutex>

#include "services/string_service.h"

namespace inkhost {
namespace {

struct RegistrationState {
  std::mutex mutex;
  std::vector<Registration> accepted;
  bool refused = false;
};

RegistrationState& state() {
  static RegistrationState registry;
  return registry;
}

std::int32_t registerEffect(std::int32_t apiVersion, std::int32_t pluginType, std::int32_t pluginId,
                            const inkridge::HostText* name,
                            const inkridge::EffectCallbacks* callbacks, std::int32_t recordSize) {
  RegistrationState& registry = state();
  std::lock_guard lock(registry.mutex);
  if (registry.refused || callbacks == nullptr ||
      recordSize != static_cast<std::int32_t>(sizeof(inkridge::EffectCallbacks))) {
    return 0;
  }
  // The callbacks are copied by value, so the effect's record need not outlive the call. Repeated
  // plug-in ids are not looked for and give separate entries.
  registry.accepted.push_back(
      {apiVersion, pluginType, pluginId, textOf(name), *callbacks, recordSize});
  return 1;
}

const inkridge::RegistrationFunctions kFunctions{&registerEffect};

}  // namespace

std::vector<Registration> registrations() {
  RegistrationState& registry = state();
  std::lock_guard lock(registry.mutex);
  return registry.accepted;
}

void clearRegistrations() {
  RegistrationState& registry = state();
  std::lock_guard lock(registry.mutex);
  // The refusal switch keeps its setting.
  registry.accepted.clear();
}

void setRegistrationsRefused(bool refused) {
  RegistrationState& registry = state();
  std::lock_guard lock(registry.mutex);
  registry.refused = refused;
}

const inkridge::RegistrationFunctions& registrationFunctions() { return kFunctions; }

}  // namespace inkhost
