// Bands of a picture made side by side on several threads, and used either one after another,
// in order, on the calling thread, or each on the thread that made it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace inkhost {

// Makes bands 0 to count - 1, band b on worker b % workers into that worker's lane, and hands
// each to `use` on the calling thread in band order; a worker makes its next band once its last
// one has been used, so that at most `workers` bands exist at once. An exception from `make`
// or `use` stops every worker and is rethrown here, after they have all ended.
//   make(Lane& lane, std::size_t band)   use(Lane& lane, std::size_t band)
template <class Lane, class Make, class Use>
void makeBandsInOrder(std::vector<Lane>& lanes, std::size_t count, Make&& make, Use&& use) {
  const std::size_t workers = lanes.size();
  if (workers <= 1) {
    for (std::size_t band = 0; band < count; ++band) {
      make(lanes.front(), band);
      use(lanes.front(), band);
    }
    return;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> made(workers, 0);  // the lane holds a band not used yet
  std::vector<std::exception_ptr> errors(workers);
  bool stopping = false;
  const auto work = [&](std::size_t worker) {
    for (std::size_t band = worker; band < count; band += workers) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || made[worker] == 0; });
        if (stopping) return;
      }
      std::exception_ptr error;
      try {
        make(lanes[worker], band);
      } catch (...) {
        error = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex);
        errors[worker] = error;
        made[worker] = 1;
      }
      changed.notify_all();
      if (error) return;
    }
  };
  std::vector<std::jthread> threads;
  // Declared after the threads, so that it stops them before they are joined.
  struct Stop {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stopping;
    ~Stop() {
      {
        const std::lock_guard lock(mutex);
        stopping = true;
      }
      changed.notify_all();
    }
  };
  const Stop stop{mutex, changed, stopping};
  threads.reserve(workers);
  for (std::size_t worker = 0; worker < workers; ++worker) threads.emplace_back(work, worker);
  for (std::size_t band = 0; band < count; ++band) {
    const std::size_t worker = band % workers;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return made[worker] != 0; });
      if (errors[worker]) std::rethrow_exception(errors[worker]);
    }
    use(lanes[worker], band);
    {
      const std::lock_guard lock(mutex);
      made[worker] = 0;
    }
    changed.notify_all();
  }
}

// Makes bands 0 to count - 1, band b on worker b % workers (the calling thread is worker 0),
// and hands each to `use` on that worker right after making it, in no order between the
// workers. At most `workers` bands exist at once. An exception from `make` or `use` stops
// every worker before its next band and is rethrown here, after they have all ended; of
// several, the one of the earliest band.
template <class Lane, class Make, class Use>
void makeAndUseBands(std::vector<Lane>& lanes, std::size_t count, Make&& make, Use&& use) {
  const std::size_t workers = lanes.size();
  std::atomic<bool> stopping{false};
  std::vector<std::exception_ptr> errors(workers);
  std::vector<std::size_t> failedBands(workers, count);
  const auto work = [&](std::size_t worker) {
    std::size_t band = worker;
    try {
      for (; band < count && !stopping.load(); band += workers) {
        make(lanes[worker], band);
        use(lanes[worker], band);
      }
    } catch (...) {
      errors[worker] = std::current_exception();
      failedBands[worker] = band;
      stopping = true;
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (std::size_t worker = 1; worker < workers; ++worker) threads.emplace_back(work, worker);
    work(0);
  }
  std::size_t first = workers;
  for (std::size_t worker = 0; worker < workers; ++worker) {
    if (errors[worker] && (first == workers || failedBands[worker] < failedBands[first]))
      first = worker;
  }
  if (first < workers) std::rethrow_exception(errors[first]);
}

}  // namespace inkhost
