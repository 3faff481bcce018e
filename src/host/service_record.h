// The service record: what the host hands the effect at load. Both sides include this header;
// it is the whole contract of memory layout between them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkridge {

// Word 0 is the host's API version; words 1 to 35 point to the host's service tables.
inline constexpr int kServiceTableCount = 35;
inline constexpr std::int32_t kMinimumHostApiVersion = 7300;

struct ServiceRecord {
  std::int32_t apiVersion;
  const void* tables[kServiceTableCount];
};

static_assert(sizeof(void*) != 4 || sizeof(ServiceRecord) == 144,
              "the service record is 36 words on a 32-bit build");

// Which word of the record holds which group of operations. Words not listed are null.
enum class ServiceTable : int {
  memory = 1,
  containers = 2,
  strings = 3,
  resources = 4,
  picture = 5,
  hits = 6,
  status = 7,
  messages = 8,
  registration = 9,
  dialogs = 10,
};

inline const void* serviceTable(const ServiceRecord& record, ServiceTable table) {
  return record.tables[static_cast<int>(table) - 1];
}

inline void setServiceTable(ServiceRecord& record, ServiceTable table, const void* functions) {
  record.tables[static_cast<int>(table) - 1] = functions;
}

// Memory group. allocate answers null when no memory can be had; the effect asks for at
// least one byte.
struct MemoryFunctions {
  void* (*allocate)(std::size_t size);
  void (*release)(void* block);
};

}  // namespace inkridge
