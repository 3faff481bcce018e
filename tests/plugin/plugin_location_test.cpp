// Which file the host loads for a plug-in path, and plug-ins in folders whose names are not
// plain ASCII.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plugin_fixture.h"

namespace inktest {
namespace {

// Runs the test in `folder` and goes back where it was at the end.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A file of the plug-in's name beside the test program that is no library, removed at the end.
class DecoyBesideProgram {
 public:
  DecoyBesideProgram()
      : path_(inkhost::executablePath().parent_path() / inkhost::kPluginFileName) {
    EXPECT_FALSE(std::filesystem::exists(path_)) << "left by an earlier run";
    std::ofstream(path_) << "not a library";
  }
  ~DecoyBesideProgram() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  DecoyBesideProgram(const DecoyBesideProgram&) = delete;
  DecoyBesideProgram& operator=(const DecoyBesideProgram&) = delete;

 private:
  std::filesystem::path path_;
};

using PluginLocationTest = PluginTest;

// Windows looks for a bare file name in the program's folder before the current one: the
// file the name stands for, in the current folder, must be the one loaded.
TEST_F(PluginLocationTest, ABareFileNameLoadsTheFileInTheCurrentFolder) {
  const DecoyBesideProgram decoy;
  copyPluginInto(folder_.path());
  const CurrentFolder current(folder_.path());
  try {
    EXPECT_EQ(inkhost::PluginLibrary(inkhost::kPluginFileName).effectName(), "Inkridge");
  } catch (const inkhost::PluginError& error) {
    ADD_FAILURE() << error.what();
  }
}

// The effect gets its own path from the host and hands it back to find its resource folder.
TEST_F(PluginLocationTest, APluginInAFolderWithNonAsciiLettersStarts) {
  for (const char8_t* name : {u8"Entw\u00fcrfe", u8"\u7dda\u753b \u00e9bauche"}) {
    SCOPED_TRACE(reinterpret_cast<const char*>(name));
    const std::filesystem::path plugin = copyPluginInto(folder_.path() / name);
    try {
      EXPECT_EQ(inkhost::PluginLibrary(plugin).effectName(), "Inkridge");
    } catch (const inkhost::PluginError& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

}  // namespace
}  // namespace inktest
