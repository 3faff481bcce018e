// Checks of a mesh file made before the importer reads it, for what the importer itself does
// not survive: a file too large to hold, nesting deeper than its recursive JSON reading can
// take (glTF, GLB), and element counts that the file's size cannot hold (PLY), for which it
// would allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace inkhost {

// The importer holds the whole file in memory and builds its own structures besides, several
// times the file's size for text formats.
inline constexpr std::uintmax_t kLargestMeshFileBytes = std::uintmax_t{2} << 30;

// glTF's own structure nests about 10 levels deep; the margin is for what files add to it.
inline constexpr std::size_t kDeepestMeshJson = 128;

// The importer reads the values of "extensions" and "extras" members recursively, at a cost
// that doubles with each level, paid again for every such value in the file; the registered
// extensions nest 6 levels at most (a texture transform inside a clear-coat texture).
inline constexpr std::size_t kDeepestGltfExtension = 8;

// Throws std::runtime_error, "PATH: ...", when the file is refused. Files that cannot be read
// here are left for the importer to report.
void checkMeshFileBeforeImport(const std::string& path);

}  // namespace inkhost
