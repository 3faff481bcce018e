// JSON text of settings files and --set values, read with the limits that outside text needs:
// no nesting deeper than a settings file can use (counted while parsing, so that no deep tree
// is ever built), no key twice in one object, no number beyond a double, no NUL byte. Reading
// is linear in the size of the text.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace inkhost {

// A settings file is four levels deep (the document, the line sets' list, a set and its line
// kinds); this leaves a margin.
inline constexpr int kDeepestSettingsNesting = 8;

struct SettingsJson {
  std::optional<nlohmann::ordered_json> value;  // empty on a syntax error
  std::string syntaxError;  // "syntax error at line 3, column 14: unexpected '}'"
};

// Throws SettingsError, with `origin` and the key in the message, for what breaks a limit;
// answers a syntax error.
SettingsJson readSettingsJson(const std::string& text, const std::string& origin);

// The start of a long text with "..." after it, invalid UTF-8 bytes written as \xNN: what a
// message shows of a value.
std::string excerpt(std::string_view text);

}  // namespace inkhost
