// An OpenEXR file opened for reading with OpenEXR's core library, its headers checked first.
// The core library parses the headers against the file's size in a few kilobytes and reads
// chunks from many threads at once through one open file.
#pragma once

#include <OpenEXR/openexr.h>

#include <mutex>
#include <string>

namespace inkhost {

class ExrFile {
 public:
  // Throws std::runtime_error, "PATH: cannot be read: REASON" when it cannot be opened,
  // "PATH: not an OpenEXR file" when the file does not start as one
  // and "PATH: the file is damaged: ..." when its headers do not parse or declare windows that
  // no picture has (a side beyond 2^26 pixels, a data window over three times the picture's).
  explicit ExrFile(const std::string& path);
  ~ExrFile();
  ExrFile(const ExrFile&) = delete;
  ExrFile& operator=(const ExrFile&) = delete;

  const std::string& path() const { return path_; }
  exr_const_context_t context() const { return context_; }
  int partCount() const;
  // The picture's window (part 0's display window) and a part's data window, as stored.
  exr_attr_box2i_t displayWindow() const;
  exr_attr_box2i_t dataWindow(int part) const;
  // Throws "PATH: the file is damaged: CAUSE", the cause being the library's first report
  // since the last call (what `result` says when it reported nothing).
  [[noreturn]] void damaged(exr_result_t result) const;

 private:
  static void report(exr_const_context_t context, exr_result_t, const char* message);

  std::string path_;
  exr_context_t context_ = nullptr;
  // The library's first report; chunks are decoded on several threads at once.
  mutable std::mutex reportMutex_;
  mutable std::string firstReport_;
};

}  // namespace inkhost
