// Files that are no plug-in, or a damaged one, are refused before the system's loader opens
// them, with a message in the user's terms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "support/file_bytes.h"

namespace inktest {
namespace {

// The headers of a 64-bit Windows library, as far as the check reads them: the DOS stub's
// pointer, the PE signature and the machine.
std::string headersOfA64BitWindowsLibrary() {
  std::string bytes(0x200, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3c] = 0x40;
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  bytes[0x44] = static_cast<char>(0x64);
  bytes[0x45] = static_cast<char>(0x86);
  return bytes;
}

using PluginFileTest = PluginTest;

TEST_F(PluginFileTest, WhatIsNotAWholePluginIsRefusedWithItsReason) {
  const std::string plugin = readBytes(INKRIDGE_PLUGIN_PATH);
  ASSERT_GT(plugin.size(), 20000u);
  const std::filesystem::path foreign = INKRIDGE_LIBRARY_WITHOUT_ENTRY_POINT;
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases{
      {"cut", plugin.substr(0, 20000), "is damaged (cut short: 20000 bytes of at least "},
      {"headers_only", plugin.substr(0, 100), "is damaged (cut short: 100 bytes"},
      {"text", "just some words\n", "is not an Inkridge plug-in (it is not a library)"},
      {"empty", "", "is not an Inkridge plug-in (it is not a library)"},
      {"other_system", headersOfA64BitWindowsLibrary(),
       "is not an Inkridge plug-in for this program (it is a "},
      {"foreign", readBytes(foreign),
       "is not an Inkridge plug-in (a library without the entry point c4d_main)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = folder_.path() / c.name;
    copyPluginInto(folder);
    const std::filesystem::path path = folder / inkhost::kPluginFileName;
    writeBytes(path, c.bytes);
    try {
      inkhost::PluginLibrary refused(path);
      ADD_FAILURE() << "loaded";
    } catch (const inkhost::PluginError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find(path.string() + ": " + c.message), 0u) << message;
    }
  }
}

}  // namespace
}  // namespace inktest
