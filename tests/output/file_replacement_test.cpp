#include "output/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>

#include "output/picture_files.h"
#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/temporary_folder.h"

namespace inkhost {
namespace {

namespace fs = std::filesystem;
using inktest::FullDisk;
using inktest::readBytes;
using inktest::TemporaryFolder;

std::size_t entriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Noise does not compress, so a picture of it needs its full size on the disk.
std::vector<std::uint8_t> noisePicture(int width, int height) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (auto& byte : rgba) byte = static_cast<std::uint8_t>(random());
  return rgba;
}

TEST(FileReplacement, AFullDiskKeepsTheOldFileAndSaysWhy) {
  const FullDisk disk;
  if (!disk.refusal().empty()) {
    GTEST_SKIP() << "cannot mount a tmpfs to fill (needs root): " << disk.refusal();
  }
  const auto picture = noisePicture(256, 256);
  const std::vector<std::uint8_t> small(4 * 4 * 4, 200);
  // The writers of every format, and the text files of the dump and the panel.
  const std::vector<std::pair<std::string, std::function<void(const std::string&, bool)>>> writers =
      {
          {"a.png",
           [&](const std::string& p, bool big) {
             writeImage(p, big ? 256 : 4, big ? 256 : 4, big ? picture : small);
           }},
          {"a.exr",
           [&](const std::string& p, bool big) {
             writeImage(p, big ? 256 : 4, big ? 256 : 4, big ? picture : small);
           }},
          {"a.tif",
           [&](const std::string& p, bool big) {
             writeImage(p, big ? 256 : 4, big ? 256 : 4, big ? picture : small);
           }},
          {"a.json",
           [&](const std::string& p, bool big) {
             replaceFileWithText(p, big ? std::string(300000, ' ') : "{}");
           }},
      };
  for (const auto& [name, write] : writers) write((disk.folder() / name).string(), false);
  std::map<std::string, std::string> before;
  for (const auto& [name, write] : writers) before[name] = readBytes(disk.folder() / name);
  disk.fill();
  for (const auto& [name, write] : writers) {
    const std::string path = (disk.folder() / name).string();
    try {
      write(path, true);
      ADD_FAILURE() << name << " was written to a full disk";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), path + ": cannot be written: No space left on device");
    }
    EXPECT_EQ(readBytes(path), before[name]) << name;
  }
  // The four files and the filler: no temporary file is left.
  EXPECT_EQ(entriesIn(disk.folder()), 5u);
}

TEST(FileReplacement, ALinkIsWrittenThroughAndTheModeKept) {
  const TemporaryFolder temporary;
  const fs::path& folder = temporary.path();
  fs::create_directory(folder / "real");
  std::ofstream(folder / "real" / "lines.json") << "old";
  ::chmod((folder / "real" / "lines.json").c_str(), 0640);
  fs::create_symlink("real/lines.json", folder / "link.json");
  // A link whose file does not exist yet makes that file.
  fs::create_symlink("real/new.json", folder / "dangling.json");

  replaceFileWithText((folder / "link.json").string(), "new");
  replaceFileWithText((folder / "dangling.json").string(), "made");

  EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
  EXPECT_EQ(readBytes(folder / "real" / "lines.json"), "new");
  EXPECT_EQ(fs::status(folder / "real" / "lines.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.json"));
  EXPECT_EQ(readBytes(folder / "real" / "new.json"), "made");
  EXPECT_EQ(entriesIn(folder / "real"), 2u);
}

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(FileReplacement, TemporaryFilesOfEndedRunsGoWhenTheirTargetIsReplaced) {
  const TemporaryFolder temporary;
  const fs::path& folder = temporary.path();
  const std::string stale = ".a.png.partial-" + std::to_string(endedProcess()) + "-3";
  // A running writer's file (this process's) and names that are not temporary files stay.
  const std::string running = ".a.png.partial-" + std::to_string(::getpid()) + "-99999";
  const std::vector<std::string> kept = {running, ".a.png.partial-12x-1", ".b.png.partial-1-1",
                                         ".a.png.partial-1-"};
  for (const std::string& name : kept) std::ofstream(folder / name) << "x";
  std::ofstream(folder / stale) << "x";

  replaceFileWithText((folder / "a.png").string(), "picture");

  EXPECT_FALSE(fs::exists(folder / stale));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

}  // namespace
}  // namespace inkhost
