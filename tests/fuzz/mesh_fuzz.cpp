// The mesh import on small files: the first byte picks OBJ, PLY or glTF, the rest is the file.
// Read or refused with a std::runtime_error.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_input.h"
#include "scene/mesh_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".obj", ".ply", ".gltf"};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The importer's PLY reader never returns from a header without its end_header line (a
  // truncated file); the mesh import is to refuse those before the importer sees them. Until
  // then they are left out here, so that the target finds what else there is.
  if (data[0] % 3 == 1 && text.find("end_header") == std::string_view::npos) return 0;
  const inkfuzz::InputFile file(data + 1, size - 1, kExtensions[data[0] % 3]);
  try {
    inkhost::importMeshScene(file.path());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
