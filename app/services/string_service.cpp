/*
 * Keeps text behind counted handles: newText creates and counts them, release uncounts and deletes
 * them, and a null handle reads as empty text.
 */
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
  delete objectOf<Text>(text);
}

// Counts UTF-8 bytes, not characters: `é` as one code point gives 2. A size beyond 2147483647
// answers that value instead of wrapping negative.
std::int32_t length(const HostText* text) {
  if (text == nullptr) return 0;
  const std::size_t size = objectOf<const Text>(text)->text.size();
  constexpr std::size_t kLongest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(size < kLongest ? size : kLongest);
}

HostText* concatenate(const HostText* first, const HostText* second) {
  // Both inputs are copied, so they stay valid and still need their own release.
  return newText(textOf(first) + textOf(second));
}

const inkridge::StringFunctions kFunctions{&make, &release, &length, &concatenate};

}  // namespace

const inkridge::StringFunctions& stringFunctions() { return kFunctions; }

std::int64_t liveTextHandles() { return liveHandles; }

HostText* newText(std::string text) {
  Text* made = new (std::nothrow) Text{std::move(text)};
  if (made != nullptr) ++liveHandles;
  return handleOf(made);
}

std::string textOf(const HostText* text) {
  return text != nullptr ? objectOf<const Text>(text)->text : std::string();
}

}  // namespace inkhost
