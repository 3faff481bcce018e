#include "cli/settings_describe_option.h"

#include <ostream>

#include "cli/command_errors.h"
#include "render/plugin_library.h"
#include "settings_io/settings_description.h"

namespace inkhost {

namespace {
constexpr const char* kOptionName = "--describe";
}  // namespace

void addDescribeOption(CLI::App& settingsCommand, bool& describe) {
  settingsCommand.add_flag(kOptionName, describe,
                           "Describe every setting as JSON, for programs (see below)");
  settingsCommand.footer(std::string(kSettingsDescriptionFormat));
}

int printSettingsDescription(const CLI::App& settingsCommand, std::ostream& out) {
  // The description is the program's, the same whatever settings are given.
  for (const CLI::Option* option : settingsCommand.get_options()) {
    if (option->count() > 0 && option->get_name() != kOptionName) {
      throw UsageError(std::string(kOptionName) + " takes no other option, not " +
                       option->get_name());
    }
  }
  out << describeSettingsOfPlugin(defaultPluginPath());
  return kExitSuccess;
}

}  // namespace inkhost
