// The lengths of a PLY body's lists, checked before the importer reads them: it sets aside a
// list's values as its length field says, whatever the field's type and however little of the
// file is left, so that a small file can ask for more memory than the machine has.
#pragma once

#include <cstdint>
#include <istream>

#include "mesh/ply_header.h"

namespace inkhost {

// Walks the body after the header, `bodyBytes` long, element by element. Throws
// std::runtime_error for a list longer than the rest of the file could hold, and for a text
// body that stops being what the header declares (a word where a value or a list's length
// belongs that is not all a number), or ends before its elements, and has a whole number that
// long anywhere; a binary body that ends early the importer reports in its own words.
void checkPlyListLengths(std::istream& body, const PlyHeader& header, std::uint64_t bodyBytes);

}  // namespace inkhost
