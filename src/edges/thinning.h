// Thinning of the edge map's mark channels to lines one pixel wide, by repeated parallel
// passes of two 512-entry neighbourhood tables.
#pragma once

#include "frame/byte_image.h"

namespace inkridge {

// Thins the silhouette channel until a pass deletes nothing, then the crease channel, in
// place. Each pass deletes the candidates its tables do not keep, deciding every pixel from
// the map as the pass found it, and leaves the map's outermost rows and columns 0 (a map
// narrower or lower than three pixels becomes all 0). The depth channel is otherwise carried
// along unchanged. On an allocation failure the map may be thinned part of the way.
void thinEdges(ByteImage& edgeMap);

}  // namespace inkridge
