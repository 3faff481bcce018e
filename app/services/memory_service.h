// The host's memory table: a counting allocator that tests can make fail on purpose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/service_record.h"

namespace inkhost {

// Live blocks and bytes handed out through the memory table and not yet released.
struct MemoryUsage {
  std::int64_t liveBlocks = 0;
  std::int64_t liveBytes = 0;
  std::int64_t allocations = 0;  // every successful allocation since start
};

// A snapshot; its figures agree with each other when no allocation runs at the same time.
MemoryUsage memoryUsage();

// Makes the n-th allocation from now (1 = the next one) answer null; 0 disarms. Only that one
// allocation fails; the ones after it succeed again.
void failAllocation(std::int64_t n);

// Makes every allocation from now answer null until failAllocation(0) or another call.
void failAllAllocations();

// How many allocations were refused on purpose since start.
std::int64_t refusedAllocations();

// The table that goes into word 1 of the service record.
const inkridge::MemoryFunctions& memoryFunctions();

}  // namespace inkhost
