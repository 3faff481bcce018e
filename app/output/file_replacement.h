// Writing files without damaging what is already there: the new content goes to a
// temporary file beside the target, which replaces the target only once every byte of it is
// known to be on the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace inkhost {

// Replaces the file at `path` with `size` bytes from `data`. A `path` that is a symbolic link
// is written through: the file it leads to is replaced and the link stays. A file that
// existed keeps its permission bits. Temporary files that killed runs left beside the same
// target are removed once it is replaced. When anything fails (a short write, the sync or the
// close reporting an error, the rename), the temporary file is removed, the target is left as
// it was, and a std::runtime_error naming `path` and the reason is thrown.
void replaceFileWithBytes(const std::string& path, const void* data, std::size_t size);

inline void replaceFileWithText(const std::string& path, std::string_view text) {
  replaceFileWithBytes(path, text.data(), text.size());
}

}  // namespace inkhost
