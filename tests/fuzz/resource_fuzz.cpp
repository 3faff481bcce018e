// The effect's resource file parser on arbitrary text: read or refused with a
// ResourceFormatError.
#include <cstdint>
#include <string_view>

#include "services/resource_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  inkhost::ResourceData resources;
  try {
    inkhost::parseResource(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.res",
                           resources);
  } catch (const inkhost::ResourceFormatError&) {
  }
  return 0;
}
