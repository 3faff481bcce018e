#include "host/host_api.h"

namespace inkridge {
namespace {

ServiceRecord moduleRecord{};

const MemoryFunctions* memoryFunctions() {
  return static_cast<const MemoryFunctions*>(serviceTable(moduleRecord, ServiceTable::memory));
}

}  // namespace

void installServiceRecord(const ServiceRecord& record) { moduleRecord = record; }

const ServiceRecord& serviceRecord() { return moduleRecord; }

void* hostAllocate(std::size_t size) {
  const MemoryFunctions* memory = memoryFunctions();
  if (memory == nullptr || memory->allocate == nullptr) return nullptr;
  return memory->allocate(size == 0 ? 1 : size);
}

void hostRelease(void* block) {
  if (block == nullptr) return;
  const MemoryFunctions* memory = memoryFunctions();
  if (memory != nullptr && memory->release != nullptr) memory->release(block);
}

}  // namespace inkridge
