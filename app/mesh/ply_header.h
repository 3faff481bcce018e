// What a PLY file's header declares, as far as it bounds the size of the data after it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace inkhost {

// A scalar type of the format as its binary form stores it. A type name the format does not
// have counts as one unsigned byte.
struct PlyScalar {
  std::uint64_t bytes = 1;
  bool integer = true;
  bool isSigned = false;
};

// One property of an element: a value, or a list of values after its length.
struct PlyProperty {
  bool list = false;
  PlyScalar length;  // of a list's length field
  PlyScalar value;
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

// Reads the header of the file whose start the stream is at, where the importer finds one:
// after "ply" in any case, at the file's start or past a first line that starts with a line
// end; nothing when the file is no PLY file to the importer, whatever its name. Throws
// std::runtime_error for a header without end_header, a line a header cannot have (both make
// the importer read on without end), an element count that is not a whole number a file could
// hold, and an element declared twice.
std::optional<PlyHeader> readPlyHeader(std::istream& file);

}  // namespace inkhost
