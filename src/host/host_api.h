// The effect's one way to reach its host: the copy of the service record taken at load and the
// operations behind its tables.
#pragma once

#include <cstddef>

#include "host/service_record.h"

namespace inkridge {

// Keeps a copy of the host's record; the load action does this once per load.
void installServiceRecord(const ServiceRecord& record);
const ServiceRecord& serviceRecord();

// Memory group. hostAllocate answers null when the host has no memory (or no memory table);
// a request for 0 bytes is made as 1.
void* hostAllocate(std::size_t size);
void hostRelease(void* block);

}  // namespace inkridge
