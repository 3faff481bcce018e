// Thinning of the edge map's mark channels to lines one pixel wide, by repeated parallel
// passes of two 512-entry neighbourhood tables.
#pragma once

#include "frame/byte_image.h"
#include "frame/line_kind.h"

namespace inkridge {

// Thins the silhouette channel until a pass deletes nothing, then the crease channel. The
// depth channel is carried along unchanged. The edge map's buffer is replaced on the way, so
// no pointer into it survives the call; on an allocation failure it still holds a valid one.
void thinEdges(ByteImage& edgeMap);

// One pass over the kind's channel of `source`: `destination` is created afresh at the
// source's size and receives the source's interior pixels less the marks the pass deletes;
// its outermost rows and columns are 0. True when at least one mark was deleted.
bool thinningPass(const ByteImage& source, ByteImage& destination, LineKind kind);

}  // namespace inkridge
