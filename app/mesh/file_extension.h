// File name extensions as the mesh formats are told apart by them.
#pragma once

#include <string>
#include <string_view>

namespace inkhost {

// Whether the file name ends in `extension` (lower case, with its dot), in any case.
bool hasExtension(const std::string& path, std::string_view extension);

}  // namespace inkhost
