// The nesting depth of a JSON text, counted while reading it so that no tree is built and no
// recursion deepens with the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkhost {

struct JsonNestingLimits {
  std::size_t deepest = 0;  // levels of objects and arrays within each other
  // Members whose values may nest only `deepestInMembers` levels, the value itself being
  // the first.
  std::vector<std::string> limitedMembers;
  std::size_t deepestInMembers = 0;
};

// Which limit the text breaks, said as "nests deeper than ...", or nothing. A syntax error
// ends the reading: only the part before it is judged.
std::optional<std::string> jsonNestingBeyond(std::string_view text,
                                             const JsonNestingLimits& limits);

}  // namespace inkhost
