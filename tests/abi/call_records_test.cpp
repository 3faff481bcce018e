// The records keep the host's field order on every build; on a 32-bit build they also keep its
// offsets, which the header asserts.
#include "abi/call_records.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace inkridge {
namespace {

constexpr std::size_t kWord = sizeof(void*);

TEST(CallRecords, PointersWidenAndTheOrderStays) {
  EXPECT_EQ(sizeof(HitData), 168u);
  EXPECT_EQ(offsetof(HitData, distance), 160u);
  EXPECT_EQ(offsetof(EffectInstance, data), kWord);
  EXPECT_EQ(offsetof(ExecuteRecord, noticeFlag), 56u);
  EXPECT_EQ(offsetof(ExecuteRecord, render) % kWord, 0u);
  EXPECT_GE(offsetof(ExecuteRecord, render), 60u);
  EXPECT_EQ(offsetof(HitRecord, hit), kWord);
  EXPECT_EQ(offsetof(HitRecord, y), 8 * 4 + 2 * kWord);
  EXPECT_EQ(offsetof(EffectCallbacks, execute), 8 + 8 * kWord);
  EXPECT_EQ(offsetof(EffectCallbacks, initDefaults), 8 + 10 * kWord);
  EXPECT_EQ(offsetof(EffectCallbacks, sample), 8 + 12 * kWord);
  EXPECT_EQ(sizeof(EffectCallbacks), 8 + 16 * kWord);
  EXPECT_EQ(sizeof(ServiceRecord), kWord + 35 * kWord);
  if (kWord == 4) {
    EXPECT_EQ(sizeof(EffectCallbacks), 72u);
    EXPECT_EQ(sizeof(ServiceRecord), 144u);
  }
}

}  // namespace
}  // namespace inkridge
