// The one group of a run of pixels: kNoInk where none is a surface, kMixedGroups where
// surfaces of more than one group are.
#pragma once

#include <cstdint>
#include <cstring>

#include "line_sets/line_set_plan.h"

namespace inkhost {

// Below kNoInk and above every group.
inline constexpr InkGroup kMixedGroups = kNoInk - 1;

inline InkGroup joined(InkGroup a, InkGroup b) {
  if (a == kNoInk) return b;
  if (b == kNoInk || a == b) return a;
  return kMixedGroups;
}

// Of the groups of `count` pixels in a row.
inline InkGroup joinedRun(const InkGroup* groups, std::int32_t count) {
  InkGroup group = kNoInk;
  std::int32_t i = 0;
  // Mostly eight neighbours are of one group, or background, all: one word compared.
  for (; i + 8 <= count && group != kMixedGroups; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, groups + i, sizeof word);
    if (word == groups[i] * 0x0101010101010101ull) {
      group = joined(group, groups[i]);
    } else {
      for (std::int32_t j = i; j < i + 8; ++j) group = joined(group, groups[j]);
    }
  }
  for (; i < count; ++i) group = joined(group, groups[i]);
  return group;
}

}  // namespace inkhost
