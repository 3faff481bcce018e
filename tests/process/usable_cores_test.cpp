#include "process/usable_cores.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace inkhost {
namespace {

// A job that a scheduler (or taskset) has given one core reads and renders as on one core,
// however many the machine has.
TEST(UsableCores, FollowTheThreadsAffinity) {
  EXPECT_GE(usableCores(), 1u);
#if defined(__linux__)
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(usableCores(), static_cast<std::size_t>(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::size_t narrowed = usableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(narrowed, 1u);
#endif
}

}  // namespace
}  // namespace inkhost
