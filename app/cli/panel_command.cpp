#include "cli/panel_command.h"

#include <filesystem>
#include <iostream>
#include <vector>

#include "cli/command_errors.h"
#include "cli/file_replacement.h"
#include "cli/plugin_renderer.h"
#include "cli/settings_container.h"
#include "cli/settings_file.h"
#include "cli/style_table.h"
#include "cli/terminal_front_end.h"
#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "services/dialog_service.h"
#include "services/message_service.h"
#include "services/settings_window.h"
#include "settings/settings_ids.h"

namespace inkhost {
namespace {

namespace id = inkridge::settings_id;

LineKindSettings readLineKind(const Container& settings, std::int32_t styleId,
                              std::int32_t parametersId, const char* lineKind) {
  LineKindSettings kind;
  kind.style = settings.integer(styleId, 0);
  const auto styles = styleTable();
  if (kind.style < 0 || static_cast<std::size_t>(kind.style) >= styles.size()) {
    throw InputError(std::string("the panel left the ") + lineKind + " style at " +
                     std::to_string(kind.style) + ", which names no style");
  }
  const Container* parameters = settings.container(parametersId);
  const auto& parameterList = styles[static_cast<std::size_t>(kind.style)].parameters;
  for (std::size_t i = 0; i < parameterList.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (parameterList[i].isInteger) {
      kind.parameters.emplace_back(
          parameters != nullptr ? parameters->integer(id::integerParameter(index), 0) : 0);
    } else {
      kind.parameters.emplace_back(
          parameters != nullptr ? parameters->real(id::realParameter(index), 0) : 0.0f);
    }
  }
  return kind;
}

// The settings as the panel left them in the instance's container; absent values read as 0,
// as the effect reads them.
SettingsModel readSettingsContainer(const Container& settings) {
  SettingsModel model;
  model.depthThreshold = settings.real(id::depthThreshold);
  model.creaseAngle = settings.real(id::creaseAngle);
  model.fadeNear = settings.real(id::fadeNear);
  model.fadeFar = settings.real(id::fadeFar);
  model.creaseClearRadius = settings.real(id::creaseClearRadius);
  model.idChangeIsCrease = settings.yesNo(id::idChangeIsCrease);
  model.minChainLength = settings.integer(id::minChainLength);
  model.fitTolerance = settings.real(id::fitTolerance);
  model.silhouette =
      readLineKind(settings, id::silhouetteStyle, id::silhouetteParameters, "silhouette");
  model.crease = readLineKind(settings, id::creaseStyle, id::creaseParameters, "crease");
  return model;
}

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

int runPanelCommand(const PanelOptions& options, std::istream& in, std::ostream& out) {
  const SettingsModel start = startingSettings(options);
  if (!options.output.empty()) checkOutputFolder(options.output);

  PluginLibrary plugin(defaultPluginPath());
  showMessageBoxes();
  EffectSession session(plugin);
  writeSettingsContainer(start, session.settings());

  TerminalFrontEnd terminal(in, out);
  ScopedDialogFrontEnd installed(terminal);
  SettingsWindow window;
  if (!window.openPanel(plugin.callbacks(), &session.settings())) {
    throw std::runtime_error("the effect's settings panel could not be shown");
  }
  const PanelExit exit = terminal.runPanel(*window.panel());
  window.closePanel();
  if (exit == PanelExit::quit) {
    out << "Nothing saved.\n";
    return kExitSuccess;
  }

  const std::string text = formatSettings(readSettingsContainer(session.settings()));
  if (options.output.empty()) {
    out << text;
  } else {
    replaceFileWithText(options.output, text);
    out << "Saved " << options.output << ".\n";
  }
  return kExitSuccess;
}

}  // namespace inkhost
