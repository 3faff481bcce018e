// A check of an OpenEXR file's headers made before the library reads them: the library
// allocates and fills what an attribute's size field declares before it finds that the file
// ends sooner, so a damaged 24-byte file could take gigabytes.
#pragma once

#include <string>

namespace inkhost {

// Throws std::runtime_error, "PATH: ...", when an attribute of a header declares more bytes
// than the file holds after it. Files that are not OpenEXR, or whose headers end early in
// another way, are left for the library to report.
void checkExrHeaderSizes(const std::string& path);

}  // namespace inkhost
