#include "services/memory_service.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace inkhost {
namespace {

// Every block carries its size in a header, so that release can count bytes; the header keeps
// the block aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t)
                                    ? alignof(std::max_align_t)
                                    : sizeof(std::size_t);

// The counters are atomic so that frames rendered at once do not queue for a lock on every
// block; only a planned failure takes the lock, to decide exactly which allocation fails.
struct MemoryState {
  std::atomic<std::int64_t> liveBlocks{0};
  std::atomic<std::int64_t> liveBytes{0};
  std::atomic<std::int64_t> allocations{0};
  std::atomic<std::int64_t> refused{0};
  // Whether a failure is planned: failAll or a countdown is set. Read without the lock.
  std::atomic<bool> armed{false};
  std::mutex mutex;            // guards the two below
  std::int64_t countdown = 0;  // > 0: that many allocations until one fails
  bool failAll = false;
};

MemoryState& state() {
  static MemoryState memory;
  return memory;
}

// Decides whether this allocation is one that must fail.
bool refuseThisAllocation(MemoryState& memory) {
  if (!memory.armed.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(memory.mutex);
  if (memory.failAll) return true;
  if (memory.countdown > 0 && --memory.countdown == 0) {
    memory.armed.store(false, std::memory_order_release);
    return true;
  }
  return false;
}

void* allocate(std::size_t size) {
  MemoryState& memory = state();
  if (refuseThisAllocation(memory)) {
    memory.refused.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  if (size == 0) size = 1;
  if (size > static_cast<std::size_t>(-1) - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (raw == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = size;
  memory.liveBlocks.fetch_add(1, std::memory_order_relaxed);
  memory.allocations.fetch_add(1, std::memory_order_relaxed);
  memory.liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
  return raw + kHeader;
}

void release(void* block) {
  if (block == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  const std::size_t size = *reinterpret_cast<std::size_t*>(raw);
  std::free(raw);
  MemoryState& memory = state();
  memory.liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  memory.liveBytes.fetch_sub(static_cast<std::int64_t>(size), std::memory_order_relaxed);
}

const inkridge::MemoryFunctions kFunctions{&allocate, &release};

}  // namespace

MemoryUsage memoryUsage() {
  const MemoryState& memory = state();
  MemoryUsage usage;
  usage.liveBlocks = memory.liveBlocks.load(std::memory_order_relaxed);
  usage.liveBytes = memory.liveBytes.load(std::memory_order_relaxed);
  usage.allocations = memory.allocations.load(std::memory_order_relaxed);
  return usage;
}

void failAllocation(std::int64_t n) {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  memory.failAll = false;
  memory.countdown = n > 0 ? n : 0;
  memory.armed.store(memory.countdown > 0, std::memory_order_release);
}

void failAllAllocations() {
  MemoryState& memory = state();
  std::lock_guard lock(memory.mutex);
  memory.failAll = true;
  memory.countdown = 0;
  memory.armed.store(true, std::memory_order_release);
}

std::int64_t refusedAllocations() { return state().refused.load(std::memory_order_relaxed); }

const inkridge::MemoryFunctions& memoryFunctions() { return kFunctions; }

}  // namespace inkhost
