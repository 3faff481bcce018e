// The host's progress display and status text. Every report is recorded; a thread can also
// have a listener of its own (the render driver gives each worker one), which then receives
// the reports made on that thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/service_record.h"

namespace inkhost {

class StatusListener {
 public:
  virtual ~StatusListener() = default;
  virtual void progress(std::int32_t percent) = 0;
  virtual void statusText(const std::string& text) = 0;
};

// Installs a listener for the current thread for its lifetime, and restores the one before.
class ScopedStatusListener {
 public:
  explicit ScopedStatusListener(StatusListener& listener);
  ~ScopedStatusListener();
  ScopedStatusListener(const ScopedStatusListener&) = delete;
  ScopedStatusListener& operator=(const ScopedStatusListener&) = delete;

 private:
  StatusListener* previous_;
};

struct StatusRecord {
  std::vector<std::int32_t> progress;
  std::vector<std::string> statusTexts;
};

// Everything reported since start or the last clear, from every thread.
StatusRecord recordedStatus();
void clearRecordedStatus();

// The table that goes into the record's status word.
const inkridge::StatusFunctions& statusFunctions();

}  // namespace inkhost
