#include "support/leak_check.h"

namespace inktest {

void HostMemoryTest::SetUp() {
  inkhost::failAllocation(0);
  start_ = inkhost::memoryUsage();
}

void HostMemoryTest::TearDown() {
  inkhost::failAllocation(0);
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, start_.liveBlocks) << "host blocks leaked";
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, start_.liveBytes) << "host bytes leaked";
}

std::int64_t forEachAllocationFailure(const std::function<void(std::int64_t failing)>& attempt) {
  for (std::int64_t failing = 1;; ++failing) {
    const std::int64_t refusedBefore = inkhost::refusedAllocations();
    const std::int64_t madeBefore = inkhost::memoryUsage().allocations;
    inkhost::failAllocation(failing);
    attempt(failing);
    inkhost::failAllocation(0);
    if (inkhost::refusedAllocations() == refusedBefore) {
      return inkhost::memoryUsage().allocations - madeBefore;
    }
  }
}

}  // namespace inktest
