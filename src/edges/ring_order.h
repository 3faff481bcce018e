// The eight neighbour directions of a pixel in their fixed order, as (column, row) offsets.
// Thinning builds its neighbourhood codes and tracing counts its headings around the centre in
// this order; direction (i + 4) mod 8 is the opposite of direction i.
#pragma once

#include <array>
#include <cstdint>

namespace inkridge {

inline constexpr std::array<std::int32_t, 8> kRingColumn{+1, +1, +1, 0, -1, -1, -1, 0};
inline constexpr std::array<std::int32_t, 8> kRingRow{+1, 0, -1, -1, -1, 0, +1, +1};

}  // namespace inkridge
