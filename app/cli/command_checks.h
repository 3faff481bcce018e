// What both commands tell the user the same way.
#pragma once

#include <string>

namespace inkhost {

// Throws UsageError when the folder that `path` (given with `option`) names for a file to
// write does not exist.
void checkFolderOf(const std::string& option, const std::string& path);

// Prints the effect's message boxes (its start-up notice) on standard error, with the
// program's other messages, so that standard output stays for what a command prints; nothing
// when `quiet`. Either way they are then forgotten.
void showMessageBoxes(bool quiet);

}  // namespace inkhost
