// A small tmpfs of a test's own, to be filled so that the next write fails with "No space
// left on device". Mounting needs root: a test checks refusal() and skips, saying why.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace inktest {

class FullDisk {
 public:
  FullDisk() : folder_(temporary_.path() / "disk") {
    std::filesystem::create_directory(folder_);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=512k") != 0) {
      refusal_ = std::strerror(errno);
    }
  }
  ~FullDisk() {
    if (refusal_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Empty when the tmpfs is mounted; else why it is not.
  const std::string& refusal() const { return refusal_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Takes every free byte, so that the next write fails.
  void fill() const {
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }

 private:
  TemporaryFolder temporary_;
  std::filesystem::path folder_;
  std::string refusal_;
};

}  // namespace inktest
