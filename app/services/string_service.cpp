#include "services/string_service.h"

#include <atomic>
#include <limits>
#include <new>

namespace inkhost {
namespace {

using inkridge::HostText;

std::atomic<std::int64_t> liveHandles{0};

HostText* make(const char* text) { return newText(text != nullptr ? text : ""); }

void release(HostText* text) {
  if (text == nullptr) return;
  --liveHandles;
  delete text;
}

std::int32_t length(const HostText* text) {
  if (text == nullptr) return 0;
  constexpr std::size_t kLongest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(text->text.size() < kLongest ? text->text.size() : kLongest);
}

HostText* concatenate(const HostText* first, const HostText* second) {
  return newText(textOf(first) + textOf(second));
}

const inkridge::StringFunctions kFunctions{&make, &release, &length, &concatenate};

}  // namespace

const inkridge::StringFunctions& stringFunctions() { return kFunctions; }

std::int64_t liveTextHandles() { return liveHandles; }

HostText* newText(std::string text) {
  auto* handle = new (std::nothrow) HostText{std::move(text)};
  if (handle != nullptr) ++liveHandles;
  return handle;
}

std::string textOf(const HostText* text) { return text != nullptr ? text->text : std::string(); }

}  // namespace inkhost
