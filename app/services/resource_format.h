// The plug-in resource's text format, and the plain description of its contents.
//
// A resource file is a list of entries, one per line; `#` starts a comment, texts are in
// double quotes (with \" \\ and \n escapes):
//
//   string 10000 "Inkridge"
//   layout 10001 "Title"          a dialog layout, up to its `end`
//     group "Title" 2             a group of 2 columns, up to its `end`
//       label "Text"              a text label
//       real 10002                a real number field
//       integer 10007             an integer number field
//       check 10005 "Text"        a yes/no box
//       popup 10011               a popup list (its entries are added at run time)
//       button 10010 "Text"       a button
//     end
//   end
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/gadget.h"

namespace inkhost {

// One element of a layout. Labels and groups have id 0; a group lays its children out in
// `columns` columns, row by row.
struct LayoutItem {
  // The resource's real and integer fields are both number fields: the value the effect sets
  // makes them one or the other.
  GadgetType type = GadgetType::label;
  std::int32_t id = 0;
  std::string text;
  std::int32_t columns = 0;
  std::vector<LayoutItem> children;

  friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

struct DialogLayout {
  std::int32_t id = 0;
  std::string title;
  std::vector<LayoutItem> items;

  friend bool operator==(const DialogLayout&, const DialogLayout&) = default;
};

struct ResourceData {
  std::map<std::int32_t, std::string> strings;
  std::map<std::int32_t, DialogLayout> layouts;
};

// Raised with "<source>:<line>: <what is wrong>".
class ResourceFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits on outside text: a layout's groups are built, shown and released by recursion, and
// the effect's own resource file is a few kilobytes.
inline constexpr std::size_t kDeepestGroupNesting = 8;
inline constexpr std::size_t kLargestResourceText = 1 << 20;

// Adds the entries of one resource file to `into`; an id defined twice, groups nested deeper
// than kDeepestGroupNesting and a text longer than kLargestResourceText are errors.
void parseResource(std::string_view text, const std::string& sourceName, ResourceData& into);

}  // namespace inkhost
