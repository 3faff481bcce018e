// `inkridge settings --describe`: the option, which takes no other option of the command, and
// what it prints (settings_io/settings_description.h).
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>

namespace inkhost {

// Adds --describe to the settings command, after its other options, and its format to the
// command's help.
void addDescribeOption(CLI::App& settingsCommand, bool& describe);

// Prints the description of the installed plug-in's settings; answers the exit status. Throws
// UsageError when the command was given other options as well.
int printSettingsDescription(const CLI::App& settingsCommand, std::ostream& out);

}  // namespace inkhost
