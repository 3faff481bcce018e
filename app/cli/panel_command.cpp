#include "cli/panel_command.h"

#include <filesystem>
#include <iostream>
#include <vector>

#include "cli/command_errors.h"
#include "cli/terminal_front_end.h"
#include "output/file_replacement.h"
#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "render/plugin_renderer.h"
#include "services/dialog_service.h"
#include "services/message_service.h"
#include "services/settings_window.h"
#include "settings/settings_container.h"
#include "settings/settings_file.h"

namespace inkhost {
namespace {

SettingsModel startingSettings(const PanelOptions& options) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  if (!options.settingsFile.empty()) applySettingsFile(settings, options.settingsFile, warnings);
  for (const std::string& warning : warnings) std::cerr << "inkridge: warning: " << warning << "\n";
  return settings;
}

void checkOutputFolder(const std::string& output) {
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder)) {
    throw UsageError("-o " + output + ": the folder " + folder.string() + " does not exist");
  }
}

// The start-up notice goes to standard error, away from the panel.
void showMessageBoxes() {
  for (const MessageBox& box : recordedMessageBoxes()) std::cerr << box.text << "\n";
  clearRecordedMessageBoxes();
}

}  // namespace

int runPanelCommand(const PanelOptions& options, std::istream& in, std::ostream& terminalOut,
                    std::ostream& out) {
  const SettingsModel start = startingSettings(options);
  if (!options.output.empty()) checkOutputFolder(options.output);

  PluginLibrary plugin(defaultPluginPath());
  showMessageBoxes();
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

  const std::string text = formatSettings(readSettingsContainer(session.settings()));
  if (options.output.empty()) {
    out << text;
  } else {
    replaceFileWithText(options.output, text);
    terminalOut << "Saved " << options.output << ".\n";
  }
  return kExitSuccess;
}

}  // namespace inkhost
