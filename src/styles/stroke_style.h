// A stroke style: draws the curves of one line kind into the line image, described to the
// settings and dialogs by its list of named parameters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "abi/settings_table.h"
#include "curves/stroke_set.h"
#include "frame/byte_image.h"
#include "host/host_memory.h"
#include "styles/parameter_cell.h"
#include "styles/style_parameter.h"

namespace inkridge {

class StrokeStyle : public HostAllocated {
 public:
  virtual ~StrokeStyle() = default;
  StrokeStyle(const StrokeStyle&) = delete;
  StrokeStyle& operator=(const StrokeStyle&) = delete;

  virtual HostString name() const = 0;
  // Darkens the image where the strokes lie; changes it only when the whole draw succeeds.
  virtual void draw(const StrokeSet& strokes, ByteImage& image, const double* values, double time,
                    double resolution, double gamma) const = 0;

  // What the concrete style's constructor listed.
  std::int32_t parameterCount() const;
  HostString parameterLabel(std::int32_t i) const;
  bool isIntegerParameter(std::int32_t i) const;
  double parameterMinimum(std::int32_t i) const;
  double parameterMaximum(std::int32_t i) const;
  double parameterDefault(std::int32_t i) const;
  // New arrays owned by the caller.
  HostArray<ParameterCell> defaultCells() const;
  HostArray<double> cellsToValues(const ParameterCell* cells) const;
  // Pulls values into their parameters' ranges, in place.
  void prepareValues(double* values) const;

 protected:
  StrokeStyle() = default;
  // For the concrete style's constructor: takes its parameters from the settings table.
  void addParameters(std::span<const settings_table::StyleParameter> table);

  HostVector<StyleParameter> parameters;  // built by the concrete style's constructor
};

}  // namespace inkridge
