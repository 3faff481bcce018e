// How many threads may make one frame of the input (decode a file's bands, cast a frame's
// rays): the usable cores shared among the frames a render reads at once.
#pragma once

#include <cstddef>

namespace inkhost {

// Sizes the reading for `readers` frames read at once, for the whole program.
void setConcurrentReads(std::size_t readers);

// The threads one frame's reading may use, the calling one included: at least 1.
int threadsPerRead();

}  // namespace inkhost
