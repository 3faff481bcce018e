// Whole files as strings of bytes, for the tests that hand a reader a file of their own making
// or compare what a writer left. Files of no folder of their own go to the test program's
// temporary folder (gtest's TempDir), where a test's next run writes them again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace inktest {

// Everything in the file; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces the file with exactly `bytes`.
inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The path of `name` in the test program's temporary folder.
inline std::string temporaryPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / name).string();
}

// Writes `bytes` to `name` in the test program's temporary folder; answers the file's path.
inline std::string writeTemporaryFile(const std::string& name, std::string_view bytes) {
  const std::string path = temporaryPath(name);
  writeBytes(path, bytes);
  return path;
}

}  // namespace inktest
