// Assembles the service record that the host hands to the effect at load.
#pragma once

#include <cstdint>

#include "abi/service_record.h"

namespace inkhost {

// A record with API version 7300 and every table the host provides.
inkridge::ServiceRecord buildServiceRecord(
    std::int32_t apiVersion = inkridge::kMinimumHostApiVersion);

}  // namespace inkhost
