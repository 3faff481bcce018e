// `inkridge panel`: the effect's own settings panel on the terminal. The settings (the
// defaults, or those of a settings file) go into an instance of the loaded plug-in, the user
// edits them in the panel and its parameter dialogs, and the instance's settings come back out
// as a settings file.
#pragma once

#include <iosfwd>
#include <string>

namespace inkhost {

struct PanelOptions {
  std::string settingsFile;  // empty: start from the defaults
  std::string output;        // empty: print the result
};

// Shows the panel on `terminalOut` and reads the user's typing from `in`; the settings, when
// printed, go to `out` alone. Answers the exit status: 0 when done or quit, 2 when the input ends
// before "done" (nothing is saved then). Throws UsageError or InputError (with a message naming the
// file) for a settings file that cannot be used, and std::runtime_error when the plug-in cannot be
// loaded or shows no panel.
int runPanelCommand(const PanelOptions& options, std::istream& in, std::ostream& terminalOut,
                    std::ostream& out);

}  // namespace inkhost
