// The four styles of the program, created together on first use.
#pragma once

#include <cstdint>

#include "styles/stroke_style.h"

namespace inkridge {

inline constexpr std::int32_t kStyleCount = 4;

// The style at index 0 ("Pen"), 1 ("Ink Brush"), 2 ("Wiggle Lines") or 3 ("Pencil"); null for
// any other index, and for every index once creating the styles has failed.
const StrokeStyle* styleAt(std::int32_t index);

}  // namespace inkridge
