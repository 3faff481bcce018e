/*
 * Takes the effect's progress and status reports, appends them to one process-wide record under a
 * mutex, then passes them to the calling thread's listener, if it has one.
 */
#include "services/status_service.h"

#include <mutex>

#include "services/string_service.h"

namespace inkhost {
namespace {

thread_local StatusListener* threadListener = nullptr;

struct StatusState {
  std::mutex mutex;
  StatusRecord record;
};

StatusState& state() {
  static StatusState status;
  return status;
}

void progress(std::int32_t percent) {
  {
    StatusState& status = state();
    // The lock ends with this block, before the listener runs, so a listener may itself call
    // recordedStatus without deadlocking.
    std::lock_guard lock(status.mutex);
    status.record.progress.push_back(percent);
  }
  if (threadListener != nullptr) threadListener->progress(percent);
}

void statusText(const inkridge::HostText* text) {
  std::string value = textOf(text);
  {
    StatusState& status = state();
    std::lock_guard lock(status.mutex);
    status.record.statusTexts.push_back(value);
  }
  if (threadListener != nullptr) threadListener->statusText(value);
}

const inkridge::StatusFunctions kFunctions{&progress, &statusText};

}  // namespace

ScopedStatusListener::ScopedStatusListener(StatusListener& listener) : previous_(threadListener) {
  threadListener = &listener;
}

// Scopes must end in reverse order on the thread that made them: with A then B installed, ending B
// brings A back.
ScopedStatusListener::~ScopedStatusListener() { threadListener = previous_; }

StatusRecord recordedStatus() {
  StatusState& status = state();
  std::lock_guard lock(status.mutex);
  return status.record;
}

void clearRecordedStatus() {
  StatusState& status = state();
  std::lock_guard lock(status.mutex);
  status.record = {};
}

const inkridge::StatusFunctions& statusFunctions() { return kFunctions; }

}  // namespace inkhost
