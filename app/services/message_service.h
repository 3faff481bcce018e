// The host's message box. The host has no windows: a message box is printed on the console
// (unless printing is switched off) and recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/service_record.h"

namespace inkhost {

struct MessageBox {
  std::string text;
  std::int32_t style = 0;
};

// Every message box since start or the last clear, in order.
std::vector<MessageBox> recordedMessageBoxes();
void clearRecordedMessageBoxes();

// Whether message boxes are printed on standard output; on at start.
void setMessageBoxesPrinted(bool printed);

// The table that goes into the record's messages word.
const inkridge::MessageFunctions& messageFunctions();

}  // namespace inkhost
