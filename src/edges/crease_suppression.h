// Clearing of crease marks near silhouettes, so that only the silhouette is drawn there.
#pragma once

#include <cstdint>

#include "frame/byte_image.h"

namespace inkridge {

// Clears every crease mark (channel 1) that has a silhouette mark (channel 0) within the disc
// of the given radius, boundary included. Reads only channel 0 and writes only channel 1; a
// negative radius changes nothing.
void suppressCreases(ByteImage& edgeMap, std::int32_t radius);

}  // namespace inkridge
