/*
 * Records each message box under one mutex, prints it if printing is on, and hands out copies of
 * the record.
 */
#include "services/message_service.h"

#include <iostream>
#include <mutex>

#include "services/string_service.h"

namespace inkhost {
namespace {

struct MessageState {
  std::mutex mutex;
  std::vector<MessageBox> boxes;
  bool printed = true;
};

MessageState& state() {
  static MessageState messages;
  return messages;
}

void messageBox(const inkridge::HostText* text, std::int32_t style) {
  MessageState& messages = state();
  std::lock_guard lock(messages.mutex);
  messages.boxes.push_back({textOf(text), style});
  // Printed while the lock is held, so console output from several threads comes in the order of
  // the record.
  if (messages.printed) std::cout << messages.boxes.back().text << std::endl;
}

const inkridge::MessageFunctions kFunctions{&messageBox};

}  // namespace

std::vector<MessageBox> recordedMessageBoxes() {
  MessageState& messages = state();
  std::lock_guard lock(messages.mutex);
  // The copy is made before the lock is released, so later boxes do not change it.
  return messages.boxes;
}

void clearRecordedMessageBoxes() {
  MessageState& messages = state();
  std::lock_guard lock(messages.mutex);
  messages.boxes.clear();
}

void setMessageBoxesPrinted(bool printed) {
  MessageState& messages = state();
  std::lock_guard lock(messages.mutex);
  messages.printed = printed;
}

const inkridge::MessageFunctions& messageFunctions() { return kFunctions; }

}  // namespace inkhost
