#include "host/host_memory.h"

#include "host/host_api.h"

namespace inkridge {

void* allocateOrThrow(std::size_t size) {
  void* block = hostAllocate(size);
  if (block == nullptr) throw BadAllocation();
  return block;
}

void releaseBlock(void* block) noexcept { hostRelease(block); }

}  // namespace inkridge
