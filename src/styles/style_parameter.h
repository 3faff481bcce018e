#pragma once

#include <string>

#include "host/host_memory.h"

namespace inkridge {

// Text owned by the effect, in host memory (style names and parameter labels).
using HostString = std::basic_string<char, std::char_traits<char>, HostAllocator<char>>;

// One named parameter of a style.
struct StyleParameter {
  HostString label;
  bool isInteger = false;
  double minimum = 0;
  double maximum = 0;
  double defaultValue = 0;  // whole for integer parameters
};

}  // namespace inkridge
