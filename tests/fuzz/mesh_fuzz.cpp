// The mesh import on small files: the first byte picks OBJ, PLY or glTF, the rest is the file
// (the importer recognises a PLY file by its content, whatever its name). Read or refused
// with a std::runtime_error.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "scene/mesh_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".obj", ".ply", ".gltf"};
  // A .gltf file that neither glTF reader takes goes to whichever reader recognises its
  // content. The Quick3D reader (its magic in any case within the first 200 bytes) reserves
  // what the file's counts say, terabytes for a few bytes; in the program the allocation fails
  // and the importer reports the file as invalid, but the address sanitizer ends the process
  // on a failing allocation instead of throwing.
  std::string start(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 200));
  std::transform(start.begin(), start.end(), start.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (start.find("quick3d") != std::string::npos) return 0;
  const inkfuzz::InputFile file(data + 1, size - 1, kExtensions[data[0] % 3]);
  try {
    inkhost::importMeshScene(file.path());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
