// The SVG of one line kind's strokes, drawn the way its style draws them in the raster, as
// far as paths can: the same positions, widths from the style's radius and its change with
// depth, "Ink Brush" hairs and "Wiggle Lines" lines as paths of their own, "Pencil" thinner
// with its pressure as opacity. Widths change only from one path to the next, so a curve is
// split where its width changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "curves/stroke_set.h"
#include "styles/stroke_style.h"

namespace inkhost {

// Which of a set's curves a group draws, and in what colour.
struct SvgCurves {
  std::string colour = "black";  // an SVG colour
  std::vector<bool> drawn;       // by curve; empty: every curve
};

// A <g> with the given id holding the paths of `strokes` for a picture of width x height
// pixels; `values` are the style's drawing values, as its draw takes them.
std::string svgStrokeGroup(const std::string& id, const inkridge::StrokeSet& strokes,
                           const inkridge::StrokeStyle& style, const double* values, double time,
                           std::int32_t width, std::int32_t height, const SvgCurves& curves = {});

}  // namespace inkhost
