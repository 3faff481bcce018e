/*
 * Reads resource text line by line into strings and dialog layouts. Parser cuts the text into
 * lines, LineTokens cuts each line into words and quoted texts, and the first word picks what is
 * done. A layout stays open over the following lines until its own end, with a stack of open
 * groups deciding where new items go. An error in a line is thrown with the source name and line
 * number, and entries read before it stay in the ResourceData.
 */
#include "services/resource_format.h"

#include <charconv>
#include <optional>

namespace inkhost {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// The tokens of one line: bare words and quoted texts, up to a comment.
class LineTokens {
 public:
  // where_ is filled before split runs, because split can already fail and names the place in its
  // message.
  LineTokens(std::string_view line, const std::string& where) : where_(where) { split(line); }

  bool empty() const { return tokens_.empty(); }
  std::size_t size() const { return tokens_.size(); }
  const std::string& word(std::size_t i) const {
    if (tokens_[i].quoted) fail("expected a word, found a quoted text");
    return tokens_[i].text;
  }
  const std::string& text(std::size_t i) const {
    if (!tokens_[i].quoted) fail("expected a quoted text, found " + tokens_[i].text);
    return tokens_[i].text;
  }
  std::int32_t number(std::size_t i) const {
    const std::string& digits = word(i);
    std::int32_t value = 0;
    // Accepts a leading minus but no plus, and the whole word must be used up: 12x stops at x and
    // fails, as does a number beyond 32 bits.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
      fail("expected an integer, found " + digits);
    }
    return value;
  }
  // Counts the keyword as well, so expectCount(3) means two values. The line must not be empty, as
  // the message uses its first token.
  void expectCount(std::size_t count) const {
    if (tokens_.size() != count) {
      fail(tokens_.front().text + " takes " + std::to_string(count - 1) + " values");
    }
  }
  [[noreturn]] void fail(const std::string& message) const {
    throw ResourceFormatError(where_ + ": " + message);
  }

 private:
  void split(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        return;
      } else if (c == '"') {
        // A # inside the quotes is part of the text, because quoted runs past it.
        i = quoted(line, i + 1);
      } else {
        // A bare word also ends at a quote or a comment sign with no blank between: ab"cd" gives
        // the word ab and the text cd.
        const std::size_t end = line.find_first_of(" \t\r#\"", i);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        tokens_.push_back({std::string(line.substr(i, stop - i)), false});
        i = stop;
      }
    }
  }

  // Reads a quoted text from just after its opening quote; answers where it ends.
  std::size_t quoted(std::string_view line, std::size_t i) {
    std::string text;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        tokens_.push_back({std::move(text), true});
        return i + 1;
      }
      if (c == '\\') {
        // A backslash as the last character has nothing to escape and ends in the unterminated
        // error.
        if (++i == line.size()) break;
        c = line[i] == 'n' ? '\n' : line[i];
        if (line[i] != 'n' && line[i] != '"' && line[i] != '\\') {
          fail(std::string("unknown escape \\") + line[i]);
        }
      }
      text += c;
    }
    fail("unterminated text");
  }

  std::string where_;
  std::vector<Token> tokens_;
};

std::optional<GadgetType> fieldType(const std::string& keyword) {
  // Both keywords give the same gadget type; which kind of number was named is not kept in the
  // item.
  if (keyword == "real" || keyword == "integer") return GadgetType::numberField;
  if (keyword == "popup") return GadgetType::popup;
  return std::nullopt;
}

std::optional<GadgetType> textedType(const std::string& keyword) {
  if (keyword == "check") return GadgetType::yesNoBox;
  if (keyword == "button") return GadgetType::button;
  return std::nullopt;
}

class Parser {
 public:
  Parser(const std::string& sourceName, ResourceData& into) : source_(sourceName), into_(into) {}

  void parse(std::string_view text) {
    std::size_t start = 0;
    // With <=, text ending in a line break yields one last empty line, and empty text yields a
    // single empty one; the break below then ends the loop.
    while (start <= text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::size_t stop = end == std::string_view::npos ? text.size() : end;
      ++lineNumber_;
      line(LineTokens(text.substr(start, stop - start), where()));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    // An unclosed group also ends up here, since its missing end leaves the layout open.
    if (layout_ != nullptr) {
      throw ResourceFormatError(where() + ": layout " + std::to_string(layout_->id) +
                                " has no end");
    }
  }

 private:
  std::string where() const { return source_ + ":" + std::to_string(lineNumber_); }

  void line(const LineTokens& tokens) {
    if (tokens.empty()) return;
    const std::string& keyword = tokens.word(0);
    if (layout_ == nullptr) {
      topLevel(keyword, tokens);
    } else {
      insideLayout(keyword, tokens);
    }
  }

  void topLevel(const std::string& keyword, const LineTokens& tokens) {
    if (keyword == "string") {
      tokens.expectCount(3);
      const std::int32_t id = tokens.number(1);
      // The target may hold entries from earlier calls, so an id is also refused when another text
      // defined it.
      if (!into_.strings.emplace(id, tokens.text(2)).second)
        tokens.fail("string " + std::to_string(id) + " defined twice");
    } else if (keyword == "layout") {
      tokens.expectCount(3);
      const std::int32_t id = tokens.number(1);
      const auto [entry, added] = into_.layouts.emplace(id, DialogLayout{id, tokens.text(2), {}});
      if (!added) tokens.fail("layout " + std::to_string(id) + " defined twice");
      // The pointer stays valid because no layout is added until this one is closed.
      layout_ = &entry->second;
    } else {
      tokens.fail("unknown entry " + keyword);
    }
  }

  // Call only while a layout is open; layout_ is not checked.
  std::vector<LayoutItem>& currentItems() {
    return openGroups_.empty() ? layout_->items : openGroups_.back()->children;
  }

  void insideLayout(const std::string& keyword, const LineTokens& tokens) {
    if (keyword == "end") {
      tokens.expectCount(1);
      // The innermost open group is closed first; with none open, the end belongs to the layout.
      if (openGroups_.empty()) {
        layout_ = nullptr;
      } else {
        openGroups_.pop_back();
      }
    } else if (keyword == "group") {
      tokens.expectCount(3);
      const std::int32_t columns = tokens.number(2);
      if (columns < 1) tokens.fail("a group needs at least one column");
      // Checked before the group is added, so at most kDeepestGroupNesting groups are open at
      // once.
      if (openGroups_.size() >= kDeepestGroupNesting) {
        tokens.fail("groups nested deeper than " + std::to_string(kDeepestGroupNesting) +
                    " levels");
      }
      LayoutItem& group = add({GadgetType::group, 0, tokens.text(1), columns, {}});
      openGroups_.push_back(&group);
    } else if (keyword == "label") {
      tokens.expectCount(2);
      add({GadgetType::label, 0, tokens.text(1), 0, {}});
    } else if (const auto field = fieldType(keyword)) {
      tokens.expectCount(2);
      add({*field, gadgetId(tokens), {}, 0, {}});
    } else if (const auto texted = textedType(keyword)) {
      tokens.expectCount(3);
      add({*texted, gadgetId(tokens), tokens.text(2), 0, {}});
    } else {
      tokens.fail("unknown gadget " + keyword);
    }
  }

  std::int32_t gadgetId(const LineTokens& tokens) {
    const std::int32_t id = tokens.number(1);
    // Groups and labels carry 0, so a gadget with an id of its own cannot use it.
    if (id <= 0) tokens.fail("a gadget id must be positive");
    return id;
  }

  // Items go only into the innermost open group, so no vector that holds an open group
  // grows, and the pointers to open groups stay valid.
  LayoutItem& add(LayoutItem item) {
    std::vector<LayoutItem>& items = currentItems();
    items.push_back(std::move(item));
    return items.back();
  }

  std::string source_;
  ResourceData& into_;
  std::size_t lineNumber_ = 0;
  DialogLayout* layout_ = nullptr;
  std::vector<LayoutItem*> openGroups_;
};

}  // namespace

void parseResource(std::string_view text, const std::string& sourceName, ResourceData& into) {
  // Checked before any line is read, so an oversized text adds nothing.
  if (text.size() > kLargestResourceText) {
    throw ResourceFormatError(sourceName + ": " + std::to_string(text.size()) +
                              " bytes, more than a resource file may hold (" +
                              std::to_string(kLargestResourceText) + ")");
  }
  Parser(sourceName, into).parse(text);
}

}  // namespace inkhost
