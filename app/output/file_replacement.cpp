#include "output/file_replacement.h"

#include <unistd.h>

#include <atomic>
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
  const std::string name = "." + target.filename().string() + ".partial-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return (target.parent_path() / name).string();
}

}  // namespace

void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write) {
  const std::string temporary = temporaryNameFor(path);
  std::error_code ignored;
  try {
    write(temporary);
  } catch (const std::exception& error) {
    std::filesystem::remove(temporary, ignored);
    const std::string reason = error.what();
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
    if (!file) throw std::runtime_error("cannot create a file in its folder");
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot be written completely");
  });
}

}  // namespace inkhost
