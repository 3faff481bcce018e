// An OpenEXR file opened for reading with OpenEXR's core library, its headers checked first.
// The core library parses the headers against the file's size in a few kilobytes and reads
// chunks from many threads at once through one open file.
#pragma once

#include <OpenEXR/openexr.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace inkhost {

class ExrFile {
 public:
  // Throws std::runtime_error, "PATH: not an OpenEXR file" when the file does not start as one
  // and "PATH: the file is damaged: ..." when its headers do not parse or declare a data window
  // far beyond the picture.
  explicit ExrFile(const std::string& path);
  ~ExrFile();
  ExrFile(const ExrFile&) = delete;
  ExrFile& operator=(const ExrFile&) = delete;

  const std::string& path() const { return path_; }
  exr_const_context_t context() const { return context_; }
  // Throws "PATH: WHAT: CAUSE", the cause being the library's first report since the last
  // call (what `result` says when it reported nothing).
  [[noreturn]] void fail(const std::string& what, exr_result_t result) const;

 private:
  static void report(exr_const_context_t context, exr_result_t, const char* message);

  std::string path_;
  exr_context_t context_ = nullptr;
  // The library's first report; chunks are decoded on several threads at once.
  mutable std::mutex reportMutex_;
  mutable std::string firstReport_;
};

struct StoredSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// A part's pixels may reach beyond the picture (overscan), but whole rows of them are decoded
// for the picture's rows: a data window beyond the picture's own size on each side is what a
// damaged header declares (2 KB asked for rows of 16 million pixels). Returns what is wrong
// with part `part` (counted from 0), or nothing.
std::string dataWindowFault(int part, StoredSize stored, StoredSize picture);

}  // namespace inkhost
