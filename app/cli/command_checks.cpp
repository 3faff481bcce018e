#include "cli/command_checks.h"

#include <filesystem>
#include <iostream>

#include "cli/command_errors.h"
#include "services/message_service.h"

namespace inkhost {

void checkFolderOf(const std::string& option, const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder)) {
    throw UsageError(option + " " + path + ": the folder " + folder.string() + " does not exist");
  }
}

void showMessageBoxes(bool quiet) {
  if (!quiet) {
    for (const MessageBox& box : recordedMessageBoxes()) std::cerr << box.text << "\n";
  }
  clearRecordedMessageBoxes();
}

}  // namespace inkhost
