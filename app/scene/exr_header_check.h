// A check of an OpenEXR file's headers made before OpenImageIO reads them, with OpenEXR's core
// library, which parses them against the file's size in a few kilobytes. OpenImageIO's reader
// would go on past what the library reports and passes over (taking a damaged attribute's size
// as it stands: gigabytes for a file of a few hundred bytes), and would set aside whole rows of
// a data window that a damaged header makes millions of pixels wide.
#pragma once

#include <cstdint>
#include <string>

namespace inkhost {

// Throws std::runtime_error, "PATH: the file is damaged: ...", when the headers of an OpenEXR
// file do not parse or declare a data window far beyond the picture, and "PATH: not an OpenEXR
// file" when it does not start as one.
void checkExrHeaders(const std::string& path);

struct StoredSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// A part's pixels may reach beyond the picture (overscan), but whole rows of them are decoded
// for the picture's rows: a data window beyond the picture's own size on each side is what a
// damaged header declares (2 KB asked for rows of 16 million pixels). Returns what is wrong
// with part `part` (counted from 0), or nothing.
std::string dataWindowFault(int part, StoredSize stored, StoredSize picture);

}  // namespace inkhost
