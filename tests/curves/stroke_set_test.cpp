#include "curves/stroke_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "curves/curve_builders.h"
#include "edges/chain_set.h"
#include "host/host_memory.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::chainOf;
using inktest::sameSegment;
using StrokeSetTest = inktest::HostMemoryTest;

std::unique_ptr<EdgeChain> runOf(std::int32_t length, std::int32_t y) {
  auto chain = chainOf({});
  for (std::int32_t x = 0; x < length; ++x) chain->append({x, y + (x / 4) % 2, 100 + x});
  return chain;
}

// Chains of every kind a build meets: long enough to merge, too short for any segment, and a
// right angle.
std::unique_ptr<ChainSet> mixedChains() {
  auto set = std::make_unique<ChainSet>();
  set->width = 64;
  set->height = 48;
  set->append(runOf(12, 3));
  set->append(chainOf({{7, 7, 7}}));
  set->append(chainOf({}));
  set->append(chainOf({{0, 0, 100}, {3, 0, 200}}));
  set->append(chainOf({{0, 0, 9}, {1, 0, 9}, {2, 0, 9}, {2, 1, 9}, {2, 2, 9}, {2, 3, 9}}));
  return set;
}

TEST_F(StrokeSetTest, NeverBuiltSetIsEmpty) {
  StrokeSet set;
  EXPECT_EQ(set.curveCount(), 0);
}

TEST_F(StrokeSetTest, EmptyChainSetGivesNoCurvesButTheFrameSize) {
  ChainSet chains;
  chains.width = 1920;
  chains.height = 1080;
  StrokeSet set;
  set.build(chains, 1.0);
  EXPECT_EQ(set.curveCount(), 0);
  EXPECT_EQ(set.width, 1920);
  EXPECT_EQ(set.height, 1080);
}

TEST_F(StrokeSetTest, EveryChainGetsItsCurveInOrder) {
  const auto chains = mixedChains();
  StrokeSet set;
  set.build(*chains, 1.0);
  ASSERT_EQ(set.curveCount(), chains->chainCount());
  EXPECT_EQ(set.width, 64);
  EXPECT_EQ(set.height, 48);
  for (std::int32_t i = 0; i < chains->chainCount(); ++i) {
    StrokeCurve expected;
    expected.buildFromChain(chains->chain(i));
    expected.simplify(1.0);
    const StrokeCurve& curve = set.curve(i);
    ASSERT_EQ(curve.segmentCount(), expected.segmentCount()) << i;
    for (std::int32_t j = 0; j < curve.segmentCount(); ++j) {
      EXPECT_TRUE(sameSegment(curve.segment(j), expected.segment(j))) << i << " " << j;
    }
  }
  EXPECT_EQ(set.curve(1).segmentCount(), 0);
  EXPECT_EQ(set.curve(2).segmentCount(), 0);
  EXPECT_LT(set.curve(0).segmentCount(), 11);  // the run merged
}

TEST_F(StrokeSetTest, RebuildKeepsOnlyTheCurvesOfTheNewChains) {
  StrokeSet set;
  set.build(*mixedChains(), 1.0);
  ChainSet second;
  second.width = 10;
  second.height = 20;
  second.append(runOf(5, 0));
  set.build(second, 0.0);
  ASSERT_EQ(set.curveCount(), 1);
  EXPECT_EQ(set.curve(0).segmentCount(), 4);
  EXPECT_EQ(set.width, 10);
  EXPECT_EQ(set.height, 20);
}

// Every allocation of a build, refused in turn: the build raises BadAllocation, the set is
// left empty (its earlier curves are gone first), and nothing leaks.
TEST_F(StrokeSetTest, RefusedAllocationAnywhereInABuildLeaksNothing) {
  const auto chains = mixedChains();
  ChainSet earlier;
  earlier.append(runOf(6, 1));
  std::int64_t failures = 0;
  std::int64_t earlierAllocations = 0;
  const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t failing) {
    const std::int64_t before = liveBlocksNow();
    {
      StrokeSet set;
      inkhost::failAllocation(0);
      const std::int64_t start = inkhost::memoryUsage().allocations;
      set.build(earlier, 1.0);
      earlierAllocations = inkhost::memoryUsage().allocations - start;
      inkhost::failAllocation(failing);
      try {
        set.build(*chains, 1.0);
        EXPECT_EQ(set.curveCount(), chains->chainCount());
      } catch (const BadAllocation&) {
        ++failures;
        EXPECT_EQ(set.curveCount(), 0) << failing;
      }
    }
    EXPECT_EQ(liveBlocksNow(), before) << failing;
  });
  // Each allocation of the second build failed once, and each failure was raised: the curves,
  // their point arrays and their segment and error lists, a few blocks per curve.
  EXPECT_EQ(failures, allocations - earlierAllocations);
  EXPECT_GT(allocations, 15);
}

}  // namespace
}  // namespace inkridge
