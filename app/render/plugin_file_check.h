// A look at a plug-in file before the system's loader maps it: a truncated library makes the
// loader fault (SIGBUS) on the pages that are not there, and a file that is no library, or one
// for another system, gets a loader message that does not say what is wrong in a user's terms.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace inkhost {

// What is wrong with the file as a plug-in library of this program's system and word size
// ("is damaged: ...", "is not an Inkridge plug-in ..."), or nothing when its headers are whole.
// A file that cannot be read is left to the loader, which says why.
std::optional<std::string> pluginFileProblem(const std::filesystem::path& path);

}  // namespace inkhost
