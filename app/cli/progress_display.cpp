#include "cli/progress_display.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace inkhost {

ProgressDisplay::ProgressDisplay(bool enabled, std::size_t frameCount, std::size_t workerCount)
    : enabled_(enabled),
      frameCount_(std::max<std::size_t>(frameCount, 1)),
      workerPercent_(workerCount, 0) {}

ProgressDisplay::~ProgressDisplay() { clear(); }

void ProgressDisplay::frameProgress(std::size_t worker, std::int32_t percent) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  workerPercent_[worker] = std::clamp(percent, 0, 100);
  draw(false);
}

void ProgressDisplay::frameDone(std::size_t worker) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  workerPercent_[worker] = 0;
  ++framesDone_;
  draw(true);
}

void ProgressDisplay::clear() {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  if (shown_) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void ProgressDisplay::draw(bool force) {
  // A redraw per report would flood a slow terminal; a few per second are enough.
  const auto now = std::chrono::steady_clock::now();
  if (!force && shown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  // The effect's 100 percent still leaves the picture to be written: a frame counts fully
  // only once it is done.
  constexpr double kEffectShare = 0.9;
  double done = static_cast<double>(framesDone_);
  for (std::int32_t percent : workerPercent_) done += percent / 100.0 * kEffectShare;
  const double fraction = std::min(done / frameCount_, 1.0);
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(fraction * kWidth);
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '-');
  std::fprintf(stderr, "\r\033[Kinkridge: [%s] %3d%%  %zu of %zu frames", bar.c_str(),
               static_cast<int>(fraction * 100), framesDone_, frameCount_);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace inkhost
