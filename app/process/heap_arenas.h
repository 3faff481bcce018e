// How many heaps the C library's allocator keeps for the threads of a render.
#pragma once

#include <cstddef>

namespace inkhost {

// The allocator gives a new thread a heap ("arena") of its own while there are fewer than
// eight per core, and a heap keeps the blocks freed into it. A render's short-lived threads
// (a file's decoding lanes, the writer of each frame) took fresh heaps frame after frame, so
// that what one frame freed was not where the next frame's threads looked for memory: the
// render's peak grew with the heaps it held, and each frame faulted fresh pages in. One heap
// per job and the program's own keep freed memory where the next frame takes it. No effect
// where the library has no arenas.
void limitHeapsToJobs(std::size_t jobs);

}  // namespace inkhost
