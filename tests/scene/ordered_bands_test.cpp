#include "scene/ordered_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

}  // namespace
}  // namespace inkhost
