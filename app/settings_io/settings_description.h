// `inkridge settings --describe`: every setting as JSON, for programs that build their own
// settings forms (the Blender add-on) and so need not repeat any fact about a setting: its key,
// where the panel shows it and what the effect takes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "services/resource_format.h"

namespace inkhost {

// The format, for the command's help.
inline constexpr std::string_view kSettingsDescriptionFormat =
    R"(--describe prints every setting as JSON:
  {"settings": [...], "styles": [{"name": "Pen", "parameters": [...]}, ...],
   "hostSettings": [...]}
"settings" are the effect's, in the order of its panel; a style's "parameters" are those of a
line kind's object; "hostSettings" are what the host applies to the passes itself. Each entry
has the same keys:
  "key"       its name in settings files
  "label"     as the panel shows it (null for the host's settings)
  "group"     the panel's group; for a parameter its style (null for the host's settings)
  "kind"      real, integer, boolean, style (a line kind), choice, positive real, object ids
              or line sets
  "unit"      distance (scene units after the depth mapping), degrees, pixels, rows or null
  "default"   the value of a new instance (null: none, as a depth mapping without a limit)
  "minimum", "maximum", "step"   the panel's range and step, in the unit; null for none
  "length"    whether the value is a length in pixels of the picture
  "choices"   the names a style or a choice takes; null for other kinds
)";

// From the layout of the effect's settings panel, which gives the labels and groups.
std::string describeSettings(const DialogLayout& panel);

// With the panel's layout from the resource beside the plug-in. Throws ResourceFormatError or
// std::runtime_error when it cannot be read or has no settings panel.
std::string describeSettingsOfPlugin(const std::filesystem::path& pluginPath);

}  // namespace inkhost
