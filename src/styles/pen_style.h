// "Pen": every stroke as a solid line of round cross-section, wider for near edges.
#pragma once

#include "styles/stroke_style.h"

namespace inkridge {

class PenStyle : public StrokeStyle {
 public:
  PenStyle();

  HostString name() const override;
  void draw(const StrokeSet& strokes, ByteImage& image, const double* values, double time,
            double resolution, double gamma) const override;
};

}  // namespace inkridge
