// The progress bar of a render on standard error: shown only when that is a terminal, and
// fed from every worker thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace inkhost {

class ProgressDisplay {
 public:
  // Draws nothing unless `enabled`.
  ProgressDisplay(bool enabled, std::size_t frameCount, std::size_t workerCount);
  ~ProgressDisplay();

  bool enabled() const { return enabled_; }
  // The effect's progress within the frame that a worker is rendering, 0 to 100.
  void frameProgress(std::size_t worker, std::int32_t percent);
  void frameDone(std::size_t worker);
  // Clears the bar, so that a message can be printed in its place; it is drawn again with
  // the next report.
  void clear();

 private:
  void draw(bool force);

  bool enabled_;
  std::size_t frameCount_;
  std::size_t framesDone_ = 0;
  std::vector<std::int32_t> workerPercent_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool shown_ = false;
  std::mutex mutex_;
};

}  // namespace inkhost
