#include "settings_io/line_sets_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string_view>

#include "abi/settings_table.h"
#include "settings_io/settings_file.h"
#include "settings_io/settings_json.h"

namespace inkhost {
namespace {

using Json = nlohmann::ordered_json;
namespace table = inkridge::settings_table;

constexpr std::string_view kName = "name";
constexpr std::string_view kObjects = "objects";
constexpr std::string_view kMaterials = "materials";
constexpr std::string_view kColour = "colour";
constexpr std::string_view kVisible = "visible";

// Names the outputs already use beside the sets': the total coverage layer (lines.Y) and the
// SVG groups of the objects in no set.
constexpr std::array<std::string_view, 3> kTakenNames = {"Y", "silhouettes", "creases"};

// A name that is an SVG id and a channel of the EXR's lines layer as it is: a letter or "_",
// then letters, digits, "_" and "-". Without a ".", which would start a layer of its own.
bool usableName(std::string_view name) {
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (name.empty() || !letter(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [&letter](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

std::string inQuotes(std::string_view text) { return "\"" + excerpt(text) + "\""; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class LineSetReader {
 public:
  LineSetReader(const std::string& name, const SettingsModel& settings,
                const SettingsValueReader& reader)
      : name_(name), settings_(settings), reader_(reader) {}

  std::vector<LineSet> readAll(const Json& value) const {
    if (!value.is_array()) reader_.fail(name_ + " must be a list of line sets, not " + dump(value));
    if (value.size() > kMostLineSets) {
      reader_.fail(name_ + " holds " + std::to_string(value.size()) + " sets; at most " +
                   std::to_string(kMostLineSets));
    }
    std::vector<LineSet> sets;
    for (std::size_t i = 0; i < value.size(); ++i) sets.push_back(readSet(value[i], i, sets));
    checkHeldOnce(sets, &LineSet::objects, "object");
    checkHeldOnce(sets, &LineSet::materials, "material");
    return sets;
  }

 private:
  static std::string dump(const Json& value) {
    return excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  }

  LineSet readSet(const Json& object, std::size_t index, const std::vector<LineSet>& before) const {
    const std::string position = name_ + "[" + std::to_string(index) + "]";
    if (!object.is_object()) reader_.fail(position + " must be an object, not " + dump(object));
    LineSet set;
    set.name = readName(object, position, before);
    const std::string setName = name_ + "." + inQuotes(set.name);
    for (const auto& [key, value] : object.items()) {
      const std::string keyName = setName + "." + inQuotes(key);
      if (key == kName) continue;
      if (key == kObjects) {
        set.objects = reader_.readObjectIds(value, keyName);
      } else if (key == kMaterials) {
        set.materials = reader_.readObjectIds(value, keyName);
      } else if (key == table::silhouette.key) {
        set.silhouette = lineKind(settings_.silhouette, keyName, value);
      } else if (key == table::crease.key) {
        set.crease = lineKind(settings_.crease, keyName, value);
      } else if (key == kColour) {
        set.colour = readColour(value, keyName);
      } else if (key == kVisible) {
        if (!value.is_boolean())
          reader_.fail(keyName + " must be true or false, not " + dump(value));
        set.visible = value.get<bool>();
      } else {
        reader_.fail("unknown key " + inQuotes(key) + " in " + setName);
      }
    }
    if (set.objects.empty() && set.materials.empty()) {
      reader_.fail(setName + " holds nothing: give it \"objects\" or \"materials\"");
    }
    return set;
  }

  std::string readName(const Json& object, const std::string& position,
                       const std::vector<LineSet>& before) const {
    const auto found = object.find(kName);
    if (found == object.end()) reader_.fail(position + " has no \"name\"");
    if (!found->is_string())
      reader_.fail(position + ".\"name\" must be a string, not " + dump(*found));
    const std::string name = found->get<std::string>();
    if (!usableName(name)) {
      reader_.fail(position + ".\"name\" " + inQuotes(name) +
                   " must start with a letter or \"_\" and hold only letters, digits, \"_\" and "
                   "\"-\"");
    }
    if (std::find(kTakenNames.begin(), kTakenNames.end(), name) != kTakenNames.end()) {
      reader_.fail(position + ".\"name\" " + inQuotes(name) + " is taken by the outputs");
    }
    const bool again = std::any_of(before.begin(), before.end(),
                                   [&name](const LineSet& set) { return set.name == name; });
    if (again) reader_.fail(position + ": a second line set named " + inQuotes(name));
    return name;
  }

  LineKindSettings lineKind(const LineKindSettings& topLevel, const std::string& name,
                            const Json& value) const {
    LineKindSettings kind = topLevel;
    reader_.applyLineKind(kind, name, value);
    return kind;
  }

  InkColour readColour(const Json& value, const std::string& name) const {
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    std::array<int, 6> digits{};
    bool valid = text.size() == 7 && text[0] == '#';
    for (std::size_t i = 0; valid && i < digits.size(); ++i) {
      digits[i] = hexDigit(text[i + 1]);
      valid = digits[i] >= 0;
    }
    if (!valid) reader_.fail(name + " must be a colour \"#rrggbb\", not " + dump(value));
    const auto byte = [&digits](int i) {
      return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]);
    };
    return {byte(0), byte(2), byte(4)};
  }

  // Each pixel belongs to one set, so an id belongs to one.
  void checkHeldOnce(const std::vector<LineSet>& sets, std::vector<std::int32_t> LineSet::*ids,
                     const std::string& what) const {
    std::map<std::int32_t, const LineSet*> holder;
    for (const LineSet& set : sets) {
      for (const std::int32_t id : set.*ids) {
        const auto [earlier, isNew] = holder.emplace(id, &set);
        if (!isNew) {
          reader_.fail(what + " " + std::to_string(id) + " is in two line sets, " +
                       inQuotes(earlier->second->name) + " and " + inQuotes(set.name));
        }
      }
    }
  }

  const std::string& name_;
  const SettingsModel& settings_;
  const SettingsValueReader& reader_;
};

}  // namespace

std::vector<LineSet> readLineSets(const Json& value, const std::string& name,
                                  const SettingsModel& settings,
                                  const SettingsValueReader& reader) {
  return LineSetReader(name, settings, reader).readAll(value);
}

std::string colourText(const InkColour& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

Json lineSetsJson(const std::vector<LineSet>& sets) {
  Json list = Json::array();
  for (const LineSet& set : sets) {
    Json object = Json::object();
    object[kName] = set.name;
    if (!set.objects.empty()) object[kObjects] = set.objects;
    if (!set.materials.empty()) object[kMaterials] = set.materials;
    if (set.silhouette) object[table::silhouette.key] = lineKindJson(*set.silhouette);
    if (set.crease) object[table::crease.key] = lineKindJson(*set.crease);
    object[kColour] = colourText(set.colour);
    object[kVisible] = set.visible;
    list.push_back(std::move(object));
  }
  return list;
}

}  // namespace inkhost
