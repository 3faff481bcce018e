#include "output/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace inkhost {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failWithErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The file that writing `path` changes: symbolic links are followed to their end, also when
// that end does not exist yet.
fs::path throughLinks(const fs::path& path) {
  fs::path current = path;
  // The kernel's own limit on links in a row.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(current, error)) return current;
    const fs::path target = fs::read_symlink(current, error);
    if (error) throw std::runtime_error("cannot read the link: " + error.message());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  throw std::runtime_error("too many levels of symbolic links");
}

// Temporary files are named ".NAME.partial-PID-N".
constexpr std::string_view kPartial = ".partial-";

std::string temporaryPrefixFor(const fs::path& target) {
  return "." + target.filename().string() + std::string(kPartial);
}

// Unique among the threads and processes that might write beside the same target.
fs::path temporaryNameFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / (temporaryPrefixFor(target) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++));
}

// The process id in a temporary name "PREFIX" "PID-N", if the name is one.
std::optional<pid_t> writerOf(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  pid_t pid = 0;
  const auto [afterPid, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || afterPid == first || afterPid == last || *afterPid != '-') {
    return std::nullopt;
  }
  unsigned counter = 0;
  const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, last, counter);
  if (counterError != std::errc() || afterCounter != last || afterCounter == afterPid + 1) {
    return std::nullopt;
  }
  return pid;
}

bool writerIsGone(pid_t pid) {
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The temporary files that writers which are gone (killed before they could clean up) left
// in a folder. Each folder is read once per process: a render of many frames into one
// folder would otherwise read it once for every frame. Those of running processes, this one
// included, may still become their target and are left alone.
class StaleTemporaries {
 public:
  // Takes those of `target` off the list, to be removed.
  std::vector<fs::path> takeFor(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = temporaryPrefixFor(target);
    std::lock_guard lock(mutex_);
    auto [entry, isNew] = byFolder_.try_emplace(folder);
    std::vector<std::string>& names = entry->second;
    if (isNew) names = namesIn(folder);
    std::vector<fs::path> taken;
    std::erase_if(names, [&](const std::string& name) {
      if (!writerOf(name, prefix)) return false;
      taken.push_back(folder / name);
      return true;
    });
    return taken;
  }

 private:
  static std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      const auto marker = name.rfind(kPartial);
      if (!name.starts_with(".") || marker == std::string::npos) continue;
      const auto pid = writerOf(name, name.substr(0, marker + kPartial.size()));
      if (pid && writerIsGone(*pid)) names.push_back(name);
    }
    return names;
  }

  std::mutex mutex_;
  std::map<fs::path, std::vector<std::string>> byFolder_;
};

void removeStaleTemporaries(const fs::path& target) {
  static StaleTemporaries stale;
  std::error_code ignored;
  for (const fs::path& path : stale.takeFor(target)) fs::remove(path, ignored);
}

// A new file that is removed again unless it has been renamed to its target.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path name) : name_(std::move(name)) {
    descriptor_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0) failWithErrno("cannot create a file in its folder");
  }
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!renamed_) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void keepModeOf(const fs::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return;
    if (::fchmod(descriptor_, existing.st_mode & 07777) != 0) {
      failWithErrno("cannot keep the file's permissions");
    }
  }

  void write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(descriptor_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        failWithErrno("cannot be written");
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  // Only bytes that the disk has taken may replace the target: the file system may report a
  // full disk or a failed device as late as the sync or the close.
  void finish() {
    if (::fsync(descriptor_) != 0) failWithErrno("cannot be written");
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    if (result != 0) failWithErrno("cannot be written");
  }

  void renameTo(const fs::path& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) failWithErrno("cannot be written");
    renamed_ = true;
  }

 private:
  fs::path name_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

}  // namespace

void replaceFileWithBytes(const std::string& path, const void* data, std::size_t size) {
  try {
    const fs::path target = throughLinks(path);
    TemporaryFile temporary(temporaryNameFor(target));
    temporary.keepModeOf(target);
    temporary.write(static_cast<const char*>(data), size);
    temporary.finish();
    temporary.renameTo(target);
    removeStaleTemporaries(target);
  } catch (const std::exception& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
}

}  // namespace inkhost
