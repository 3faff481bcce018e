// The normals of objects that the host eases before the effect sees them (`softenedObjects`):
// objects shaded smooth that the frame shows at too few pixels for their shape (a torus a dozen
// pixels thick, a small monkey whose brow and cheeks fold within a pixel or two), where the
// effect would mark creases that are no lines of the shape.
// Each normal n of such an object is turned toward the object's facing f, the mean of its
// normals in the frame (a stand-in for the camera's direction, which the passes do not carry),
// to n + c f made unit length, with c = (1 + n.f) / 2. Near the facing this halves the angle
// between neighbouring normals, so that a fold marks a crease only where it turns by about twice
// the crease angle, while the surface's steps where it turns out of sight (90 degrees from the
// camera and more) stay beyond it. c falls to 0 facing away from f, so that no normal of the
// sphere is spread into many (plain halving would spread the one opposite f into a circle): the
// map widens turns by at most 1.54 times, beyond 90 degrees from f, where a frame of a moving
// shot may show normals that its first frame did not. The arithmetic is doubles, left to
// right, and a square root: the same on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/frame_source.h"

namespace inkhost {

// The normal of a pixel of an object whose facing is `facing`, eased: n + c f made unit length,
// c = (1 + n.f) / 2. A normal that is not finite stays as it is.
std::array<float, 3> easedNormal(const float* normal, const std::array<double, 3>& facing);

class NormalEasing {
 public:
  using Facing = std::array<double, 3>;

  NormalEasing() = default;  // eases nothing
  // The facings of the objects `ids` (sorted, each once) in `frame`: the mean of the finite
  // normals of their surface pixels on the frame's sample lattice (sample_lattice.h). An object
  // without such a pixel, or whose normals cancel out, has none and keeps its normals.
  NormalEasing(const FrameSamples& frame, const std::vector<std::int32_t>& ids);

  bool empty() const { return facings_.empty(); }
  const Facing* facingOf(std::int32_t id) const;  // none: the object keeps its normals

  // The normal that the effect is handed for a surface pixel: eased when its object has a
  // facing and the normal is finite, else its own.
  std::array<float, 3> normalOf(const PixelSample& sample) const {
    const Facing* facing = empty() || !sample.hit ? nullptr : facingOf(sample.objectId);
    if (facing == nullptr) return {sample.normal[0], sample.normal[1], sample.normal[2]};
    return easedNormal(sample.normal, *facing);
  }

 private:
  std::vector<std::pair<std::int32_t, Facing>> facings_;  // by id, sorted
};

}  // namespace inkhost
