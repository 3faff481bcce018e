// The host's strings: UTF-8 text behind the effect's HostText handles.
#pragma once

#include <cstdint>
#include <string>

#include "abi/service_record.h"
#include "services/host_handle.h"

namespace inkhost {

struct Text {
  std::string text;
};

template <>
struct HandleFor<Text> {
  using type = inkridge::HostText;
};

// The table that goes into the record's strings word. Every string it hands out counts as
// live until the effect releases it.
const inkridge::StringFunctions& stringFunctions();
std::int64_t liveTextHandles();

// A new host string, counted like the table's; for the host's own services that hand strings
// to the effect.
inkridge::HostText* newText(std::string text);

// The text behind a handle; empty for none.
std::string textOf(const inkridge::HostText* text);

}  // namespace inkhost
