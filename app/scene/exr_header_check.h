// A check of an OpenEXR file's headers made before OpenImageIO reads them: its OpenEXR reader
// allocates and fills what a damaged attribute's size field declares before it finds that the
// file ends sooner, so a damaged file of a few hundred bytes could take gigabytes. OpenEXR's
// core library parses the headers against the file's size instead, in a few kilobytes.
#pragma once

#include <string>

namespace inkhost {

// Throws std::runtime_error, "PATH: the file is damaged: ...", when the headers of an OpenEXR
// file do not parse. Files that are not OpenEXR are left for OpenImageIO to report.
void checkExrHeaders(const std::string& path);

}  // namespace inkhost
