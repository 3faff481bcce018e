#include "services/memory_service.h"

#include <cstdlib>
#include <mutex>

namespace inkhost {
namespace {

// Every block carries its size in a header, so that release can count bytes; the header keeps
// the block aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t)
                                    ? alignof(std::max_align_t)
                                    : sizeof(std::size_t);

struct MemoryState {
  std::mutex mutex;
  MemoryUsage usage;
  std::int64_t countdown = 0;  // > 0: that many allocations until one fails
  bool failAll = false;
  std::int64_t refused = 0;
};

MemoryState& state() {
  static MemoryState memory;
  return memory;
}

// Decides under the lock whether this allocation is one that must fail.
bool refuseThisAllocation(MemoryState& memory) {
  if (memory.failAll) return true;
  if (memory.countdown > 0 && --memory.countdown == 0) return true;
  return false;
}

void* allocate(std::size_t size) {
  MemoryState& memory = state();
  {
    std::lock_guard lock(memory.mutex);
    if (refuseThisAllocation(memory)) {
      ++memory.refused;
      return nullptr;
    }
  }
  if (size == 0) size = 1;
  if (size > static_cast<std::size_t>(-1) - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (raw == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = size;
  std::lock_guard lock(memory.mutex);
  ++memory.usage.liveBlocks;
  ++memory.usage.allocations;
  memory.usage.liveBytes += static_cast<std::int64_t>(size);
  return raw + kHeader;
}

void release(void* block) {
  if (block == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  const std::size_t size = *reinterpret_cast<std::size_t*>(raw);
  std::free(raw);
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  --memory.usage.liveBlocks;
  memory.usage.liveBytes -= static_cast<std::int64_t>(size);
}

const inkridge::MemoryFunctions kFunctions{&allocate, &release};

}  // namespace

MemoryUsage memoryUsage() {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  return memory.usage;
}

void failAllocation(std::int64_t n) {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  memory.failAll = false;
  memory.countdown = n > 0 ? n : 0;
}

void failAllAllocations() {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  memory.failAll = true;
  memory.countdown = 0;
}

std::int64_t refusedAllocations() {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  return memory.refused;
}

const inkridge::MemoryFunctions& memoryFunctions() { return kFunctions; }

}  // namespace inkhost
