#include "host/host_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/host_api.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using HostMemory = inktest::HostMemoryTest;

struct Widget : HostAllocated {
  int value = 7;
};

TEST_F(HostMemory, BlocksAreCountedUntilReleased) {
  const auto before = inkhost::memoryUsage();
  void* block = allocateOrThrow(40);
  std::memset(block, 0xAB, 40);
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks + 1);
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes + 40);
  releaseBlock(block);
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes);
}

TEST_F(HostMemory, ZeroBytesAreAskedAsOne) {
  const auto before = inkhost::memoryUsage();
  void* block = hostAllocate(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes + 1);
  hostRelease(block);
}

TEST_F(HostMemory, RefusedAllocationThrowsBadAllocation) {
  inkhost::failAllocation(1);
  try {
    allocateOrThrow(16);
    FAIL() << "no exception";
  } catch (const std::bad_alloc& error) {
    EXPECT_STREQ(error.what(), "bad allocation");
  }
  // Only the chosen allocation fails.
  void* block = allocateOrThrow(16);
  releaseBlock(block);
}

TEST_F(HostMemory, NthAllocationFromNowFails) {
  inkhost::failAllocation(3);
  void* first = hostAllocate(8);
  void* second = hostAllocate(8);
  EXPECT_EQ(hostAllocate(8), nullptr);
  void* fourth = hostAllocate(8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(fourth, nullptr);
  for (void* block : {first, second, fourth}) hostRelease(block);
}

TEST_F(HostMemory, ObjectsAndContainersLiveOnTheHost) {
  const auto before = inkhost::memoryUsage();
  {
    auto widget = std::make_unique<Widget>();
    HostVector<int> numbers(100, 1);
    EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks + 2);
    EXPECT_EQ(widget->value, 7);
  }
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks);
}

TEST_F(HostMemory, FailedObjectCreationLeavesNothing) {
  inkhost::failAllocation(1);
  EXPECT_THROW(std::make_unique<Widget>(), BadAllocation);
  inkhost::failAllocation(1);
  EXPECT_THROW(HostVector<int>(10), BadAllocation);
}

TEST_F(HostMemory, MovedFromArraysAreEmptyToo) {
  HostArray<int> source(8);
  HostArray<int> moved(std::move(source));
  EXPECT_EQ(moved.size(), 8u);
  EXPECT_EQ(source.size(), 0u);  // NOLINT(bugprone-use-after-move): the state is the point
  EXPECT_TRUE(source.empty());
  HostArray<int> assigned(2);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.size(), 8u);
  EXPECT_EQ(moved.size(), 0u);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace inkridge
