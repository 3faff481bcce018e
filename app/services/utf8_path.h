// Paths cross the plug-in's C interface, and go into messages, as UTF-8 text on every system.
// A narrow string does not say its encoding to std::filesystem::path: on Windows it would be
// read as single bytes, so that a folder name with non-ASCII letters names another folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace inkhost {

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace inkhost
