// What a PLY file's header declares, as far as it bounds the size of the data after it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkhost {

// One property of an element: a value, or a list of values after its length. Sizes are those
// of the binary forms.
struct PlyProperty {
  bool list = false;
  std::string lengthType;  // of a list's length field
  std::uint64_t lengthBytes = 0;
  std::uint64_t valueBytes = 0;
};

struct PlyElement {
  std::string name;
  std::uint64_t count = 0;
  std::uint64_t leastBytes = 0;  // the fewest bytes one element can take in the file
  std::vector<PlyProperty> properties;
};

struct PlyHeader {
  std::uint64_t headerBytes = 0;  // up to and including the end_header line
  bool binary = false;
  bool bigEndian = false;
  std::vector<PlyElement> elements;
};

// Whether `start`, a file's first bytes, begins as a PLY file does: "ply" in any case, as the
// importer takes it.
bool startsAsPly(std::string_view start);

// Reads the header at the stream's start; nothing when it is no PLY header. Throws
// std::runtime_error for a header without end_header, a line a header cannot have (both make
// the importer read on without end), an element count that is not a whole number a file could
// hold, and an element declared twice.
std::optional<PlyHeader> readPlyHeader(std::istream& file);

}  // namespace inkhost
