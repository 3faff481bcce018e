#include "settings_io/settings_json.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "settings_io/settings_error.h"

namespace inkhost {
namespace {

using Json = nlohmann::ordered_json;

// Line and column (from 1) of a byte offset in the text.
std::string positionText(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The parser's own wording without its "[json.exception...] syntax error while parsing value -".
std::string syntaxDetail(const std::string& what) {
  std::string detail = what;
  const std::size_t column = detail.find("column ");
  const std::size_t colon = column == std::string::npos ? column : detail.find(": ", column);
  if (colon != std::string::npos) detail = detail.substr(colon + 2);
  const std::size_t dash = detail.find(" - ");
  if (detail.starts_with("syntax error") && dash != std::string::npos)
    detail = detail.substr(dash + 3);
  return detail;
}

// Builds the document, counting the nesting and the keys of each open object on the way. Keys
// stay in the order of the text; each object's keys are checked for repeats in a hash set, so
// that adding one does not search the object.
class LimitedReader : public nlohmann::json_sax<Json> {
 public:
  LimitedReader(const std::string& text, const std::string& origin)
      : text_(text), origin_(origin) {}

  Json& document() { return document_; }
  const std::string& syntaxError() const { return syntaxError_; }

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& key) override {
    Level& level = levels_.back();
    if (!level.keys.insert(key).second) {
      const std::string enclosing = keyPath(levels_.size() - 1);
      fail(enclosing + (enclosing.empty() ? "" : ".") + "\"" + excerpt(key) + "\" is given twice");
    }
    level.key = std::move(key);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) override {
    // 406: a number beyond the range of a double; the position is the end of its token.
    if (error.id == 406) {
      const std::string key = keyPath(levels_.size());
      const std::size_t start = position >= token.size() ? position - token.size() : 0;
      fail((key.empty() ? "the number " : key + " = ") + excerpt(token) + " is too large, at " +
           positionText(text_, start));
    }
    syntaxError_ = "syntax error at " + positionText(text_, position > 0 ? position - 1 : 0) +
                   ": " + syntaxDetail(error.what());
    return false;
  }

 private:
  struct Level {
    Json* container;
    std::string key;  // the last key read in an object
    std::unordered_set<std::string> keys;
  };

  [[noreturn]] void fail(const std::string& message) const {
    throw SettingsError(origin_ + ": " + message);
  }

  // Puts `value` where the text stands: into the open array, under the open object's last key,
  // or as the document. Only the innermost open container grows, so the pointers to the open
  // ones stay valid.
  Json* place(Json&& value) {
    if (levels_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    Level& level = levels_.back();
    if (level.container->is_array()) {
      auto& elements = level.container->get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    auto& entries =
        static_cast<Json::object_t::Container&>(level.container->get_ref<Json::object_t&>());
    entries.emplace_back(level.key, std::move(value));
    return &entries.back().second;
  }

  bool add(Json&& value) {
    place(std::move(value));
    return true;
  }

  bool open(Json&& container) {
    if (static_cast<int>(levels_.size()) >= kDeepestSettingsNesting) {
      const std::string path = keyPath(levels_.size());
      fail((path.empty() ? std::string("the settings are") : path + " is") +
           " nested deeper than " + std::to_string(kDeepestSettingsNesting) + " levels");
    }
    levels_.push_back(Level{place(std::move(container)), {}, {}});
    return true;
  }

  bool close() {
    levels_.pop_back();
    return true;
  }

  // `"silhouette"."Radius"`: the current keys of the outermost `count` open objects, empty at
  // the top.
  std::string keyPath(std::size_t count) const {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
      const Level& level = levels_[i];
      if (!level.container->is_object() || level.keys.empty()) continue;
      path += (path.empty() ? "" : ".") + ("\"" + excerpt(level.key) + "\"");
    }
    return path;
  }

  const std::string& text_;
  const std::string& origin_;
  Json document_;
  std::vector<Level> levels_;
  std::string syntaxError_;
};

// The length of the UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  const std::size_t length = byte < 0x80                   ? 1
                             : byte >= 0xc2 && byte < 0xe0 ? 2
                             : byte >= 0xe0 && byte < 0xf0 ? 3
                             : byte >= 0xf0 && byte < 0xf5 ? 4
                                                           : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

SettingsJson readSettingsJson(const std::string& text, const std::string& origin) {
  // The parser takes a NUL byte for the end of the text and would ignore what follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    throw SettingsError(origin + ": a NUL byte at " + positionText(text, nul) +
                        "; settings are text");
  }
  SettingsJson result;
  LimitedReader reader(text, origin);
  if (Json::sax_parse(text, &reader)) {
    result.value = std::move(reader.document());
  } else {
    result.syntaxError = reader.syntaxError();
  }
  return result;
}

std::string excerpt(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  std::size_t at = 0;
  while (at < text.size() && at < kLongest) {
    const std::size_t length = utf8Length(text, at);
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
      shown += escaped;
      ++at;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return at < text.size() ? shown + "..." : shown;
}

}  // namespace inkhost
