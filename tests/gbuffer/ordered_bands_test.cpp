#include "gbuffer/ordered_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace inkhost {
namespace {

struct Lane {
  std::size_t band = 0;
};

TEST(OrderedBands, EveryBandIsUsedInOrderWithFewInFlight) {
  for (const std::size_t workers : {1u, 3u, 8u}) {
    std::vector<Lane> lanes(workers);
    std::atomic<int> unused{0};
    std::atomic<int> mostUnused{0};
    std::vector<std::size_t> used;
    makeBandsInOrder(
        lanes, 50,
        [&](Lane& lane, std::size_t band) {
          lane.band = band;
          const int now = ++unused;
          for (int most = mostUnused; now > most && !mostUnused.compare_exchange_weak(most, now);) {
          }
        },
        [&](Lane& lane, std::size_t band) {
          EXPECT_EQ(lane.band, band);
          used.push_back(band);
          --unused;
        });
    ASSERT_EQ(used.size(), 50u) << workers;
    for (std::size_t band = 0; band < used.size(); ++band) EXPECT_EQ(used[band], band);
    EXPECT_LE(mostUnused.load(), static_cast<int>(workers));
  }
}

// A failure while making or using a band ends the work: the bands before it were used, and
// the error reaches the caller once every worker has ended.
TEST(OrderedBands, AFailureStopsTheWorkAndReachesTheCaller) {
  for (const bool inMake : {true, false}) {
    std::vector<Lane> lanes(4);
    std::vector<std::size_t> used;
    const auto run = [&] {
      makeBandsInOrder(
          lanes, 40,
          [&](Lane&, std::size_t band) {
            if (inMake && band == 9) throw std::runtime_error("band 9");
          },
          [&](Lane&, std::size_t band) {
            if (!inMake && band == 9) throw std::runtime_error("band 9");
            used.push_back(band);
          });
    };
    EXPECT_THROW(run(), std::runtime_error) << inMake;
    EXPECT_EQ(used.size(), 9u) << inMake;
  }
}

// Made and used where they are made: every band once, each on its own worker right after it is
// made, with at most one band per worker at once.
TEST(OrderedBands, BandsUsedWhereTheyAreMadeComeEachOnce) {
  for (const std::size_t workers : {1u, 3u, 8u}) {
    std::vector<Lane> lanes(workers);
    std::mutex mutex;
    std::vector<int> uses(50, 0);
    std::vector<std::thread::id> makers(50);
    makeAndUseBands(
        lanes, 50,
        [&](Lane& lane, std::size_t band) {
          lane.band = band;
          makers[band] = std::this_thread::get_id();
        },
        [&](Lane& lane, std::size_t band) {
          EXPECT_EQ(lane.band, band);
          EXPECT_EQ(makers[band], std::this_thread::get_id());
          const std::lock_guard lock(mutex);
          ++uses[band];
        });
    EXPECT_EQ(uses, std::vector<int>(50, 1)) << workers;
  }
}

// Of two bands that fail, the earlier one's error reaches the caller, once every worker has
// ended. Each worker's first band waits for all the others' before any fails, so that both
// failures happen.
TEST(OrderedBands, TheEarliestFailureWhereBandsAreUsedReachesTheCaller) {
  std::vector<Lane> lanes(4);
  std::latch allStarted(4);
  std::atomic<int> running{0};
  const auto run = [&] {
    makeAndUseBands(
        lanes, 400,
        [&](Lane&, std::size_t band) {
          ++running;
          if (band < 4) allStarted.arrive_and_wait();
          --running;
          if (band == 2 || band == 1) throw std::runtime_error("band " + std::to_string(band));
        },
        [](Lane&, std::size_t) {});
  };
  try {
    run();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "band 1");
  }
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace inkhost
