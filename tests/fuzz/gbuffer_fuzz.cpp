// The G-buffer reader on arbitrary files (the corpus holds small OpenEXR files: half and float
// channels, tiled, multi-part, with and without layer prefixes): read or refused with a
// std::runtime_error naming the file.
#include <cstdint>
#include <stdexcept>

#include "fuzz_input.h"
#include "gbuffer/gbuffer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const inkfuzz::InputFile file(data, size, ".exr");
  try {
    const inkhost::PictureSize picture = inkhost::inspectGBufferFile(file.path());
    // The program refuses pictures beyond --max-pixels before reading them; past a million
    // pixels a small file only measures the memory there is.
    constexpr std::int64_t kLargestPicture = 1000000;
    if (std::int64_t{picture.width} * picture.height > kLargestPicture) return 0;
    const inkhost::FrameSamples frame = inkhost::readGBufferFile(file.path(), 100.0);
    if (frame.width != picture.width || frame.height != picture.height) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
