// The host's registry of plug-ins: what each registration handed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/call_records.h"

namespace inkhost {

struct Registration {
  std::int32_t apiVersion = 0;
  std::int32_t pluginType = 0;
  std::int32_t pluginId = 0;
  std::string name;
  inkridge::EffectCallbacks callbacks{};  // the host's copy of the record
  std::int32_t recordSize = 0;
};

// Every registration the host accepted since start or the last clear, in order.
std::vector<Registration> registrations();
void clearRegistrations();

// Makes the host refuse (answer 0 to) every registration until switched back; for tests.
void setRegistrationsRefused(bool refused);

// The table that goes into the record's registration word. A record of another size than
// EffectCallbacks is refused.
const inkridge::RegistrationFunctions& registrationFunctions();

}  // namespace inkhost
