// The settings file's "lineSets": a list of sets, each with its name, the object and material
// pass indices it holds, its line kinds, the colour of its ink and whether it is drawn.
//
//   "lineSets": [{"name": "hero", "objects": [1, 2], "silhouette": {"style": "Ink Brush"},
//                 "colour": "#802010"}, {"name": "ground", "objects": [5], "visible": false}]
//
// A set's line kind is read as the top level's is, starting from the top level's (after the
// rest of the same document): left out, the set draws with the top level's.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings_io/settings_model.h"

namespace inkhost {

// So that a pixel's set fits in a byte with room to spare.
inline constexpr std::size_t kMostLineSets = 250;

// What reading the sets takes from the settings file's reader, so that their values are read,
// checked and named in messages as the file's other values are.
class SettingsValueReader {
 public:
  [[noreturn]] virtual void fail(const std::string& message) const = 0;
  virtual std::vector<std::int32_t> readObjectIds(const nlohmann::ordered_json& value,
                                                  const std::string& name) const = 0;
  virtual void applyLineKind(LineKindSettings& kind, const std::string& name,
                             const nlohmann::ordered_json& object) const = 0;

 protected:
  ~SettingsValueReader() = default;
};

// The sets of `value`, the setting `name` of `settings`. Fails, naming the set, on a name that
// is missing, not unique or not usable in the outputs' names, an unknown key, a set that holds
// nothing, an object or material that two sets hold, or more than kMostLineSets sets.
std::vector<LineSet> readLineSets(const nlohmann::ordered_json& value, const std::string& name,
                                  const SettingsModel& settings, const SettingsValueReader& reader);

// As a settings file writes them: every key but the line kinds a set leaves to the top level
// and the lists it leaves empty.
nlohmann::ordered_json lineSetsJson(const std::vector<LineSet>& sets);

// "#rrggbb", in lowercase.
std::string colourText(const InkColour& colour);

}  // namespace inkhost
