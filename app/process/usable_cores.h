// The processors the program may run on.
#pragma once

#include <cstddef>

namespace inkhost {

// The processors the calling thread may run on: its affinity mask, which a farm's scheduler or
// `taskset` narrows to the cores a job was given, where the system has one; otherwise every
// processor there is. At least 1.
std::size_t usableCores();

}  // namespace inkhost
