#include "cli/panel_command.h"

#include <iostream>
#include <vector>

#include "cli/command_checks.h"
#include "cli/command_errors.h"
#include "cli/terminal_front_end.h"
#include "output/file_replacement.h"
#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "render/plugin_renderer.h"
#include "services/dialog_service.h"
#include "services/settings_window.h"
#include "settings_io/settings_container.h"
#include "settings_io/settings_file.h"

namespace inkhost {
namespace {

SettingsModel startingSettings(const PanelOptions& options) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  if (!options.settingsFile.empty()) applySettingsFile(settings, options.settingsFile, warnings);
  for (const std::string& warning : warnings) std::cerr << "inkridge: warning: " << warning << "\n";
  return settings;
}

}  // namespace

int runPanelCommand(const PanelOptions& options, std::istream& in, std::ostream& terminalOut,
                    std::ostream& out) {
  const SettingsModel start = startingSettings(options);
  if (!options.output.empty()) checkFolderOf("-o", options.output);

  PluginLibrary plugin(defaultPluginPath());
  showMessageBoxes(false);
  EffectSession session(plugin);
  writeSettingsContainer(start, session.settings());

  TerminalFrontEnd terminal(in, terminalOut);
  ScopedDialogFrontEnd installed(terminal);
  SettingsWindow window;
  if (!window.openPanel(plugin.callbacks(), &session.settings())) {
    throw std::runtime_error("the effect's settings panel could not be shown");
  }
  const PanelExit exit = terminal.runPanel(*window.panel());
  window.closePanel();
  if (exit == PanelExit::quit) {
    terminalOut << "Nothing saved.\n";
    return kExitSuccess;
  }
  if (exit == PanelExit::inputEnded) {
    terminalOut << "The input ended before \"done\": nothing saved.\n";
    return kExitUnusable;
  }

  SettingsModel edited = readSettingsContainer(session.settings());
  // The depth mapping, the smooth objects, the reference height and the line sets are the
  // host's, not the effect's: the panel leaves them as they were.
  edited.setSampleMapping(start.sampleMapping());
  edited.referenceHeight = start.referenceHeight;
  edited.lineSets = start.lineSets;
  const std::string text = formatSettings(edited);
  if (options.output.empty()) {
    out << text;
  } else {
    replaceFileWithText(options.output, text);
    terminalOut << "Saved " << options.output << ".\n";
  }
  return kExitSuccess;
}

}  // namespace inkhost
