/*
 * Feeds resource texts to `parseResource` and folders to `readResourceFolder`, then compares the
 * strings and layout trees they yield. Faulty texts must throw `ResourceFormatError` with an exact
 * message, so a change of wording or line counting shows up here. The parser adds to a
 * `ResourceData` that the caller owns, while the folder reader returns one merged from its
 * resource files. Two limits, on nesting depth and on text size, are tested right at their edges.
 */
#include "services/resource_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "services/resource_service.h"
#include "support/temporary_folder.h"

namespace inkhost {
namespace {

TEST(ResourceFormat, StringsAndNestedLayouts) {
  ResourceData data;
  parseResource(R"(# a comment
string 10000 "Inkridge"   # trailing comment
string 7 "say \"hi\"\nback\\slash"
layout 10001 "Panel"
  group "Edges" 2
    label "Depth Threshold"
    real 10002
    check 10005 "Id Change"
    group "Inner" 1
      popup 10011
    end
  end
  integer 10007
  button 10010 "Edit..."
end
)",
                "test.res", data);
  EXPECT_EQ(data.strings.at(10000), "Inkridge");
  // The raw string passes its backslashes on as written, so it is the parser that turns `\"`, `\n`
  // and `\\` into a quote, a line break and one backslash.
  EXPECT_EQ(data.strings.at(7), "say \"hi\"\nback\\slash");

  const DialogLayout& layout = data.layouts.at(10001);
  EXPECT_EQ(layout.title, "Panel");
  // Only top-level gadgets count here: the group, the integer field and the button. Nested ones
  // are reached through `children`.
  ASSERT_EQ(layout.items.size(), 3u);
  const LayoutItem& group = layout.items[0];
  EXPECT_EQ(group.type, GadgetType::group);
  EXPECT_EQ(group.text, "Edges");
  EXPECT_EQ(group.columns, 2);
  ASSERT_EQ(group.children.size(), 4u);
  // The fields are type, id, text, columns and children. Labels have id 0, and gadgets other than
  // groups have 0 columns.
  EXPECT_EQ(group.children[0], (LayoutItem{GadgetType::label, 0, "Depth Threshold", 0, {}}));
  EXPECT_EQ(group.children[1], (LayoutItem{GadgetType::numberField, 10002, "", 0, {}}));
  EXPECT_EQ(group.children[2], (LayoutItem{GadgetType::yesNoBox, 10005, "Id Change", 0, {}}));
  EXPECT_EQ(group.children[3].children.at(0), (LayoutItem{GadgetType::popup, 10011, "", 0, {}}));
  // `integer` and `real` both become a `numberField`: the layout does not keep which kind of
  // number was named.
  EXPECT_EQ(layout.items[1], (LayoutItem{GadgetType::numberField, 10007, "", 0, {}}));
  EXPECT_EQ(layout.items[2], (LayoutItem{GadgetType::button, 10010, "Edit...", 0, {}}));
}

TEST(ResourceFormat, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {
           Case{"string 1 \"a\"\nstring 1 \"b\"", "test.res:2: string 1 defined twice"},
           Case{"strang 1 \"a\"", "test.res:1: unknown entry strang"},
           Case{"string x \"a\"", "test.res:1: expected an integer, found x"},
           Case{"string 1 a", "test.res:1: expected a quoted text, found a"},
           Case{"string 1 \"a", "test.res:1: unterminated text"},
           Case{"string 1", "test.res:1: string takes 2 values"},
           Case{"layout 5 \"t\"\n  real 0\nend", "test.res:2: a gadget id must be positive"},
           Case{"layout 5 \"t\"\n  slider 3\nend", "test.res:2: unknown gadget slider"},
           Case{"layout 5 \"t\"\n  group \"g\" 0\nend",
                "test.res:2: a group needs at least one column"},
           Case{"layout 5 \"t\"\n  label \"x\"", "test.res:2: layout 5 has no end"},
       }) {
    // Fresh for each case, so that an id read in one case cannot count as defined twice in the
    // next.
    ResourceData data;
    try {
      parseResource(c.text, "test.res", data);
      // Reached only if nothing was thrown; without it an accepted text would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ResourceFormatError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Groups 80,000 deep would overflow the stack when the layout is built or released; a huge
// text is refused before it is read.
TEST(ResourceFormat, DeepGroupsAndHugeTextsAreRefused) {
  std::string deep = "layout 5 \"t\"\n";
  for (int i = 0; i < 80000; ++i) deep += "group \"\" 1\n";
  ResourceData data;
  try {
    parseResource(deep, "deep.res", data);
    ADD_FAILURE() << "accepted";
  } catch (const ResourceFormatError& error) {
    EXPECT_STREQ(error.what(), "deep.res:10: groups nested deeper than 8 levels");
  }
  std::string nested = "layout 6 \"t\"\n";
  for (int i = 0; i < 8; ++i) nested += "group \"g\" 1\n";
  // Nine ends: eight for the groups and one for the layout.
  for (int i = 0; i < 9; ++i) nested += "end\n";
  EXPECT_NO_THROW(parseResource(nested, "nested.res", data)) << "eight levels are allowed";

  // One long comment, which would be valid but for its length, so only the size check can refuse
  // it. The message has no line number because no line was read.
  const std::string huge(kLargestResourceText + 1, '#');
  try {
    parseResource(huge, "huge.res", data);
    ADD_FAILURE() << "accepted";
  } catch (const ResourceFormatError& error) {
    EXPECT_STREQ(error.what(),
                 "huge.res: 1048577 bytes, more than a resource file may hold (1048576)");
  }
}

// The effect's own resource: its name and a panel with every gadget of the settings.
TEST(ResourceFormat, TheEffectsResourceHasItsNameAndPanel) {
  const ResourceData data = readResourceFolder(INKRIDGE_RESOURCE_DIR);
  EXPECT_EQ(data.strings.at(10000), "Inkridge");
  std::vector<std::int32_t> ids;
  // A stack in place of recursion. It points into `data`, which must stay alive and unchanged
  // during the walk.
  std::vector<const LayoutItem*> pending;
  for (const LayoutItem& item : data.layouts.at(10001).items) pending.push_back(&item);
  while (!pending.empty()) {
    const LayoutItem* item = pending.back();
    pending.pop_back();
    // Gadgets without an id of their own, such as labels, carry 0 and are left out.
    if (item->id != 0) ids.push_back(item->id);
    for (const LayoutItem& child : item->children) pending.push_back(&child);
  }
  // The stack yields the ids out of file order. Once sorted, a missing, extra or repeated id
  // between 10002 and 10015 makes the comparison fail.
  std::sort(ids.begin(), ids.end());
  std::vector<std::int32_t> expected;
  for (std::int32_t id = 10002; id <= 10015; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);
}

TEST(ResourceFolder, ReadsEveryResourceFileAndRefusesAnEmptyFolder) {
  const inktest::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.path();
  EXPECT_THROW(readResourceFolder(folder), std::runtime_error);
  // Each temporary stream closes at the end of its statement, so the text is on disk before the
  // folder is read.
  std::ofstream(folder / "a.res") << "string 1 \"one\"\n";
  std::ofstream(folder / "b.res") << "string 2 \"two\"\n";
  // Were this file read as a resource, its first word would be refused as an unknown entry.
  std::ofstream(folder / "notes.txt") << "not a resource\n";
  const ResourceData data = readResourceFolder(folder);
  EXPECT_EQ(data.strings.size(), 2u);
  EXPECT_EQ(data.strings.at(2), "two");
}

}  // namespace
}  // namespace inkhost
