#include "process/heap_arenas.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <limits>

namespace inkhost {

void limitHeapsToJobs(std::size_t jobs) {
#if defined(__GLIBC__)
  const std::size_t heaps = std::min<std::size_t>(jobs, std::numeric_limits<int>::max() - 1) + 1;
  mallopt(M_ARENA_MAX, static_cast<int>(heaps));
#else
  (void)jobs;
#endif
}

}  // namespace inkhost
