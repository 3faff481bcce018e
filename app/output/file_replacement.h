// Writing files without damaging what is already there: the new content goes to a
// temporary file beside the target, which replaces the target only once it is complete.
#pragma once

#include <functional>
#include <string>

namespace inkhost {

// Calls write with the temporary file's name, then renames that file to `path`. When write
// throws or the rename fails, the temporary file is removed, `path` is left as it was, and
// a std::runtime_error naming `path` is thrown.
void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write);

// replaceFile with the given bytes as the content.
void replaceFileWithText(const std::string& path, const std::string& text);

}  // namespace inkhost
