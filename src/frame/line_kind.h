#pragma once

#include <cstdint>

namespace inkridge {

// The two kinds of line. A kind's value is also the edge-map channel its marks live in.
enum class LineKind : std::int32_t { silhouette = 0, crease = 1 };

}  // namespace inkridge
