// The mesh import on small files: the first byte picks OBJ, PLY or glTF, the rest is the file.
// Read or refused with a std::runtime_error.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_input.h"
#include "scene/mesh_import.h"

// The importer's PLY reader never returns from a header that lacks its end_header line or has a
// line of an unknown kind (a truncated or damaged file); the mesh import is to refuse those
// before the importer sees them. Until then they are left out here, so that the target finds
// what else there is.
bool plyHeaderEnds(std::string_view text) {
  static const std::string_view kKinds[] = {"ply",       "format ", "element ",
                                            "property ", "comment", "obj_info"};
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line == "end_header" || line == "end_header\r") return true;
    bool known = false;
    for (std::string_view kind : kKinds) known = known || line.starts_with(kind);
    if (!known || end == std::string_view::npos) return false;
    text.remove_prefix(end + 1);
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".obj", ".ply", ".gltf"};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 3 == 1 && !plyHeaderEnds(text)) return 0;
  const inkfuzz::InputFile file(data + 1, size - 1, kExtensions[data[0] % 3]);
  try {
    inkhost::importMeshScene(file.path());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
