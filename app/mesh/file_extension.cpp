#include "mesh/file_extension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace inkhost {

bool hasExtension(const std::string& path, std::string_view extension) {
  std::string name = std::filesystem::path(path).extension().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == extension;
}

}  // namespace inkhost
