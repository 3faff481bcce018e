// `inkridge styles`: every style with its parameters, as settings files name them.
#pragma once

#include <string>

namespace inkhost {

std::string listStyles();

// The same as JSON, for programs that build their own settings forms (the Blender add-on):
// [{"name": "Pen", "parameters": [{"name": "Radius", "kind": "real", "minimum": 0,
// "maximum": 100, "default": 0.7}, ...]}, ...]
std::string listStylesJson();

}  // namespace inkhost
