// One frame of render passes from an image file (OpenEXR, single-part with layer prefixes
// or multi-part): depth, normal, object id and colour per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/frame_source.h"

namespace inkhost {

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The size of the picture (the file's display window), from the file's header, which must
// name every pass needed. Throws std::runtime_error naming the file and what is wrong.
PictureSize inspectGBufferFile(const std::string& path);

// A pixel is background where its depth, as stored, is not finite or is 1e9 or more; the
// distances of the others are the stored depth times depthScale. Pixels of the display
// window outside the data window are background with alpha 0. Throws std::runtime_error
// naming the file and what is wrong.
FrameSamples readGBufferFile(const std::string& path, double depthScale);

// Sizes OpenEXR's decoding for `readers` files read at once, for the whole program. Every open
// file holds two line buffers per thread of the pool (about 3 MB each for 9 float channels at
// 1920 pixels): a lone reader gets 4 threads, which decode it as fast as many, and several
// readers share half the cores, nearly as fast as all of them with half the buffers.
void setConcurrentReads(std::size_t readers);

}  // namespace inkhost
