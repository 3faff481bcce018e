// Settings files (JSON) and --set assignments, read into a SettingsModel, and the model
// written back in the same format.
//
// Every key is optional. Line kinds ("silhouette", "crease") name their style and its
// parameters by label; naming another style than the current one starts from that style's
// defaults. Unknown keys, values of the wrong type and unknown styles or parameters are
// errors; values outside the settings panel's ranges are kept with a warning.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "settings_io/settings_error.h"
#include "settings_io/settings_model.h"

namespace inkhost {

// `origin` names the text in messages (the file's name). When `keysSet` is given, the
// top-level keys that the text sets are added to it.
void applySettingsText(SettingsModel& settings, const std::string& text, const std::string& origin,
                       std::vector<std::string>& warnings,
                       std::set<std::string>* keysSet = nullptr);

void applySettingsFile(SettingsModel& settings, const std::string& path,
                       std::vector<std::string>& warnings,
                       std::set<std::string>* keysSet = nullptr);

// KEY=VALUE, the keys of the file, a line kind's ones dotted: crease.style=Pencil,
// crease."Fade Out"=80. A VALUE that is not JSON is taken as a string.
void applySettingAssignment(SettingsModel& settings, const std::string& assignment,
                            std::vector<std::string>& warnings,
                            std::set<std::string>* keysSet = nullptr);

// A settings file that reads back as exactly these settings.
std::string formatSettings(const SettingsModel& settings);

// A line kind as a settings file writes it: its style and every parameter of it.
nlohmann::ordered_json lineKindJson(const LineKindSettings& kind);

}  // namespace inkhost
