#include "process/reading_threads.h"

#include <algorithm>
#include <atomic>

#include "process/usable_cores.h"

namespace inkhost {
namespace {

std::atomic<int> threadsPerFrame{1};

}  // namespace

void setConcurrentReads(std::size_t readers) {
  const std::size_t cores = usableCores();
  readers = std::max<std::size_t>(readers, 1);
  // A lone reader's file is decoded by 8 threads, a band each, as fast as by more. The readers
  // of a parallel render share the cores, rounded up: the jobs do not all read at once.
  threadsPerFrame.store(
      static_cast<int>(std::clamp<std::size_t>((cores + readers - 1) / readers, 1, 8)));
}

int threadsPerRead() { return threadsPerFrame.load(); }

}  // namespace inkhost
