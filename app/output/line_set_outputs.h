// What a frame drawn in line sets gives the outputs that the drawing alone cannot: each
// pixel's ink apart from its colour, and whose it is.
#pragma once

#include <cstdint>
#include <vector>

#include "line_sets/line_set_plan.h"
#include "output/picture_files.h"
#include "render/frame_renderer.h"

namespace inkhost {

// The "lines" mode of such a frame: each pixel in the colour of the set whose ink it holds,
// the ink as alpha; transparent black where there is none. `associated`: the colour multiplied
// by the alpha, as EXR files hold it; else as it is, as PNG and TIFF files do.
std::vector<std::uint8_t> linesInSetColours(const RenderedFrame& rendered, const LineSetPlan& plan,
                                            bool associated);

// How much of each pixel the ink of every set covers, 0 to 1.
std::vector<float> inkCoverageOf(const RenderedFrame& rendered);

// One layer per set, lines.NAME: the coverage of its own ink.
std::vector<ExtraChannel> setCoverageLayers(const RenderedFrame& rendered, const LineSetPlan& plan);

}  // namespace inkhost
