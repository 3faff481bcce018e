#pragma once

#include <cstdint>

namespace inkridge {

// The stored form of one style parameter value: an int32 for an integer parameter, a float
// for a real one.
union ParameterCell {
  std::int32_t integer;
  float real;
};

static_assert(sizeof(ParameterCell) == 4);

}  // namespace inkridge
