// Edge detection: marks silhouettes and creases of the rendered surfaces in the edge map.
#pragma once

#include "frame/byte_image.h"
#include "frame/render_job.h"

namespace inkridge {

// Fills the edge map, which must be the job's frame two pixels larger each way and all zero,
// from the job's samples: channel 0 the silhouette mark, channel 1 the crease mark (255 each,
// at most one per pixel), channel 2 the depth value of the nearest surface around the pixel,
// 255 at or nearer than fadeNear down to 0 at or beyond fadeFar. Only pixels whose whole 3 x 3
// block lies inside the frame are written. The angle is in radians. Borrows three rows of
// scratch from the host for a frame at least 3 x 3; throws BadAllocation when it cannot.
void detectEdges(ByteImage& edgeMap, const RenderJob& job, double depthThreshold,
                 double creaseAngle, double fadeNear, double fadeFar, bool idChangeIsCrease);

}  // namespace inkridge
