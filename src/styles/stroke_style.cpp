/*
 * Keeps a style's parameter list and converts parameter values between their stored and drawing
 * forms. The concrete style's constructor fills the list through addParameters, and everything
 * else here only reads it. Defaults go out as four-byte cells, cells come back as doubles through
 * cellsToValues, and prepareValues then clamps those doubles in place. Cells, values and
 * parameters share one index, so arrays passed in must hold parameterCount() entries.
 */
#include "styles/stroke_style.h"

#include <cstring>

#include "frame/saturating_trunc.h"

namespace inkridge {
namespace {

// No bounds check: i must lie in 0 to parameterCount() - 1, since a negative one would wrap to a
// huge index.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A cell's four bytes as the type its parameter stores, whichever union member wrote them.
template <class T>
T cellAs(const ParameterCell& cell) {
  static_assert(sizeof(T) == sizeof(ParameterCell));
  T value;
  std::memcpy(&value, &cell, sizeof value);
  return value;
}

}  // namespace

// Appends in table order, which fixes the index of each parameter.
void StrokeStyle::addParameters(std::span<const settings_table::StyleParameter> table) {
  for (const settings_table::StyleParameter& parameter : table) {
    parameters.push_back(StyleParameter{HostString(parameter.label), parameter.isInteger,
                                        parameter.minimum, parameter.maximum,
                                        parameter.defaultValue});
  }
}

std::int32_t StrokeStyle::parameterCount() const {
  return static_cast<std::int32_t>(parameters.size());
}

HostString StrokeStyle::parameterLabel(std::int32_t i) const { return parameters[at(i)].label; }

bool StrokeStyle::isIntegerParameter(std::int32_t i) const { return parameters[at(i)].isInteger; }

double StrokeStyle::parameterMinimum(std::int32_t i) const { return parameters[at(i)].minimum; }

double StrokeStyle::parameterMaximum(std::int32_t i) const { return parameters[at(i)].maximum; }

double StrokeStyle::parameterDefault(std::int32_t i) const {
  return parameters[at(i)].defaultValue;
}

HostArray<ParameterCell> StrokeStyle::defaultCells() const {
  const std::int32_t count = parameterCount();
  HostArray<ParameterCell> cells(at(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (isIntegerParameter(i)) {
      cells[at(i)].integer = saturatingTrunc(parameterDefault(i) + 0.5);
    } else {
      // Narrowing to float may round: a default of 0.1 comes back from cellsToValues as the
      // nearest float, not as 0.1 exactly.
      cells[at(i)].real = static_cast<float>(parameterDefault(i));
    }
  }
  return cells;
}

// Only converts; stored numbers outside their range pass through unchanged.
HostArray<double> StrokeStyle::cellsToValues(const ParameterCell* cells) const {
  const std::int32_t count = parameterCount();
  HostArray<double> values(at(count));
  for (std::int32_t i = 0; i < count; ++i) {
    values[at(i)] = isIntegerParameter(i) ? static_cast<double>(cellAs<std::int32_t>(cells[i]))
                                          : static_cast<double>(cellAs<float>(cells[i]));
  }
  return values;
}

// Run this once per fresh array: a stored 7 becomes 7.5 and truncates to 7, but a second pass
// would make it 8.
void StrokeStyle::prepareValues(double* values) const {
  const std::int32_t count = parameterCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const StyleParameter& parameter = parameters[at(i)];
    double& v = values[i];
    if (parameter.isInteger) {
      // Half a unit up, so that truncating gives back the stored whole number; the 0.1 margins
      // keep the truncation of a clamped value at the range's ends.
      v = v + 0.5;
      if (v < parameter.minimum + 0.1) {
        v = parameter.minimum + 0.1;
      } else if (v > parameter.maximum + 0.1) {
        // With a maximum of 10, a stored 12 becomes 12.5, then 10.1, which truncates to 10.
        v = parameter.maximum + 0.1;
      }
    } else {
      if (v < parameter.minimum) {
        v = parameter.minimum;
      } else if (v > parameter.maximum) {
        v = parameter.maximum;
      }
    }
  }
}

}  // namespace inkridge
