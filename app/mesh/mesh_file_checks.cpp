#include "mesh/mesh_file_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "mesh/file_extension.h"
#include "mesh/json_nesting.h"
#include "mesh/ply_header.h"
#include "mesh/ply_lists.h"

namespace inkhost {
namespace {

void checkPlyCounts(const PlyHeader& header, std::uintmax_t fileBytes) {
  const std::uint64_t body = fileBytes - std::min<std::uint64_t>(header.headerBytes, fileBytes);
  // A text body's last value needs no separator after it.
  std::uint64_t left = header.binary ? body : body + 1;
  for (const PlyElement& element : header.elements) {
    // Even an element without properties would cost the importer memory for each one.
    const std::uint64_t least = std::max<std::uint64_t>(element.leastBytes, 1);
    if (element.count > left / least) {
      throw std::runtime_error("the PLY header declares " + std::to_string(element.count) + " \"" +
                               element.name + "\" elements of at least " + std::to_string(least) +
                               " bytes each, more than the " + std::to_string(body) +
                               " bytes after the header hold");
    }
    left -= element.count * least;
  }
}

void checkJsonDepth(std::string_view json, const std::string& what) {
  const JsonNestingLimits limits{kDeepestMeshJson, {"extensions", "extras"}, kDeepestGltfExtension};
  if (const std::optional<std::string> broken = jsonNestingBeyond(json, limits)) {
    throw std::runtime_error(what + " " + *broken);
  }
}

std::uint32_t littleEndian32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// A binary glTF file: a 12-byte header, then the JSON part, as a first chunk (version 2:
// its length, "JSON", the text) or as the content after a 20-byte header (version 1).
void checkBinaryGltf(std::ifstream& file, std::uintmax_t fileBytes) {
  std::array<char, 20> header{};
  file.read(header.data(), header.size());
  if (file.gcount() < static_cast<std::streamsize>(header.size())) return;
  const bool version1 = littleEndian32(&header[4]) == 1;
  const auto jsonBytes =
      static_cast<std::size_t>(std::min<std::uintmax_t>(littleEndian32(&header[12]), fileBytes));
  if (!version1 && std::memcmp(&header[16], "JSON", 4) != 0) return;
  std::string json(jsonBytes, '\0');
  file.read(json.data(), static_cast<std::streamsize>(jsonBytes));
  json.resize(static_cast<std::size_t>(file.gcount()));
  checkJsonDepth(json, "the glTF JSON part");
}

void checkContents(const std::string& path, std::uintmax_t fileBytes) {
  std::ifstream file(path, std::ios::binary);
  std::array<char, 4> magic{};
  if (!file.read(magic.data(), magic.size())) return;
  file.seekg(0);
  if (std::memcmp(magic.data(), "glTF", 4) == 0) {
    checkBinaryGltf(file, fileBytes);
  } else if (const std::optional<PlyHeader> header = readPlyHeader(file)) {
    checkPlyCounts(*header, fileBytes);
    checkPlyListLengths(file, *header, fileBytes - header->headerBytes);
  } else if (hasExtension(path, ".gltf")) {
    file.clear();
    file.seekg(0);
    const std::string json{std::istreambuf_iterator<char>(file), {}};
    checkJsonDepth(json, "the glTF file");
  }
}

}  // namespace

void checkMeshFileBeforeImport(const std::string& path) {
  std::error_code error;
  const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
  if (error) return;
  try {
    if (fileBytes > kLargestMeshFileBytes) {
      throw std::runtime_error("the file has " + std::to_string(fileBytes) +
                               " bytes, more than the " + std::to_string(kLargestMeshFileBytes) +
                               " a mesh scene may have");
    }
    checkContents(path, fileBytes);
  } catch (const std::runtime_error& refusal) {
    throw std::runtime_error(path + ": " + refusal.what());
  }
}

}  // namespace inkhost
