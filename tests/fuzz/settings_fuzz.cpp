// The settings file reader and --set on arbitrary text: every input is read or refused with a
// SettingsError, and what is read prints as a settings file that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings_io/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  inkhost::SettingsModel settings;
  try {
    inkhost::applySettingsText(settings, text, "fuzz.json", warnings);
    inkhost::SettingsModel again;
    inkhost::applySettingsText(again, inkhost::formatSettings(settings), "printed", warnings);
    if (!(again == settings)) std::abort();
  } catch (const inkhost::SettingsError&) {
  }
  try {
    inkhost::SettingsModel assigned;
    inkhost::applySettingAssignment(assigned, text, warnings);
  } catch (const inkhost::SettingsError&) {
  }
  return 0;
}
