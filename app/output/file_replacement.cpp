/*
 * Produces new content under a temporary name in the target's own folder and then renames it over
 * the target, so that a failed write leaves the old file in place. The writer callback receives
 * the temporary name and reports failure by throwing; the partial file is then removed and the
 * message reworded to start with the target's path. Writing text is one such callback, built on a
 * stream.
 */
#include "output/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace inkhost {
namespace {

// Unique among the threads and processes that might write beside the same target.
std::string temporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target(path);
  // For out/a.png in process 41 the first name is out/.a.png.partial-41-0. The process id
  // separates processes and the counter separates threads.
  const std::string name = "." + target.filename().string() + ".partial-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return (target.parent_path() / name).string();
}

// The writers name the temporary file they could not open, which the user never asked for:
// say instead why nothing can be created beside the output.
std::string inUsersTerms(const std::string& reason, const std::string& temporary) {
  if (reason.find(temporary) == std::string::npos) return reason;
  // Repeats the creation to get a fresh errno for the message; O_EXCL keeps the probe from opening
  // a file that already exists.
  const int probe = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (probe < 0) return std::string("cannot create a file in its folder: ") + std::strerror(errno);
  ::close(probe);
  ::unlink(temporary.c_str());
  return "cannot be written";
}

}  // namespace

void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write) {
  const std::string temporary = temporaryNameFor(path);
  std::error_code ignored;
  try {
    write(temporary);
  } catch (const std::exception& error) {
    std::filesystem::remove(temporary, ignored);
    const std::string reason = inUsersTerms(error.what(), temporary);
    // A reason that already starts with the path is passed on unchanged, so the path is not named
    // twice.
    throw std::runtime_error(reason.starts_with(path) ? reason : path + ": " + reason);
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(path + ": cannot be written: " + renameError.message());
  }
}

void replaceFileWithText(const std::string& path, const std::string& text) {
  replaceFile(path, [&text](const std::string& temporary) {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
      throw std::runtime_error(std::string("cannot create a file in its folder: ") +
                               std::strerror(errno));
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the stream's buffer, so an error still pending from the write shows in the
    // check below.
    file.close();
    if (!file) throw std::runtime_error("cannot be written completely");
  });
}

}  // namespace inkhost
