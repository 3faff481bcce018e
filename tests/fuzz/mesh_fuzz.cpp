// The mesh import on small files: the first byte picks OBJ, PLY or glTF, the rest is the file.
// Read or refused with a std::runtime_error.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_input.h"
#include "mesh/mesh_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".obj", ".ply", ".gltf"};
  const inkfuzz::InputFile file(data + 1, size - 1, kExtensions[data[0] % 3]);
  try {
    inkhost::importMeshScene(file.path());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
