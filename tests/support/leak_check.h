// Helpers for proving that effect code frees what it takes, also when an allocation fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "services/memory_service.h"

namespace inktest {

// Fixture that fails a test which leaves host memory behind, and disarms any planned
// allocation failure after each test.
class HostMemoryTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::int64_t liveBlocksAtStart() const { return start_.liveBlocks; }
  std::int64_t liveBlocksNow() const { return inkhost::memoryUsage().liveBlocks; }

 private:
  inkhost::MemoryUsage start_;
};

// Runs `attempt` once with the first allocation failing, then the second, and so on, until a
// run needs no refused allocation. `attempt` gets the failing allocation's number and returns
// normally in either case (it catches what it expects). Answers how many allocations the
// successful run made, so a caller can check that every one of them was tried.
std::int64_t forEachAllocationFailure(const std::function<void(std::int64_t failing)>& attempt);

}  // namespace inktest
