#include "styles/drawing_setup.h"

#include <cstring>

namespace inkridge {

DrawingSetup::DrawingSetup(const StrokeStyle& style, const StrokeSet& strokes,
                           const ByteImage& image, const double* values, double resolution)
    : values_(static_cast<std::size_t>(style.parameterCount())), resolution_(resolution) {
  std::memcpy(values_.data(), values, values_.size() * sizeof(double));
  style.prepareValues(values_.data());
  supersampling = whole(settings_table::kSupersamplingParameter);
  bufferWidth = static_cast<std::int64_t>(supersampling) * image.width;
  bufferHeight = static_cast<std::int64_t>(supersampling) * image.height;
  // A stroke set without a frame size gives no scale (the division would be by zero).
  drawsNothing_ = supersampling < 1 || strokes.width <= 0 || strokes.height <= 0;
  if (drawsNothing_) return;
  scaleX = static_cast<double>(bufferWidth / strokes.width);
  scaleY = static_cast<double>(bufferHeight / strokes.height);
}

}  // namespace inkridge
