#include "output/line_set_outputs.h"

namespace inkhost {

std::vector<std::uint8_t> linesInSetColours(const RenderedFrame& rendered, const LineSetPlan& plan,
                                            bool associated) {
  std::vector<std::uint8_t> picture(rendered.rgba.size(), 0);
  for (const InkPixel& ink : rendered.ink) {
    const InkColour& colour = plan.groups()[ink.group].colour;
    const auto byte = [&](std::uint8_t value) {
      return associated ? static_cast<std::uint8_t>((value * ink.coverage + 127) / 255) : value;
    };
    std::uint8_t* pixel = picture.data() + std::size_t{ink.index} * 4;
    pixel[0] = byte(colour.red);
    pixel[1] = byte(colour.green);
    pixel[2] = byte(colour.blue);
    pixel[3] = ink.coverage;
  }
  return picture;
}

std::vector<float> inkCoverageOf(const RenderedFrame& rendered) {
  std::vector<float> coverage(rendered.rgba.size() / 4, 0.0f);
  for (const InkPixel& ink : rendered.ink) {
    coverage[ink.index] = static_cast<float>(ink.coverage) / 255.0f;
  }
  return coverage;
}

std::vector<ExtraChannel> setCoverageLayers(const RenderedFrame& rendered,
                                            const LineSetPlan& plan) {
  std::vector<ExtraChannel> layers;
  for (std::size_t group = 0; group < plan.noSet(); ++group) {
    layers.push_back(
        {"lines." + plan.groups()[group].name, std::vector<float>(rendered.rgba.size() / 4, 0.0f)});
  }
  for (const InkPixel& ink : rendered.ink) {
    if (ink.group < plan.noSet()) {
      layers[ink.group].values[ink.index] = static_cast<float>(ink.coverage) / 255.0f;
    }
  }
  return layers;
}

}  // namespace inkhost
