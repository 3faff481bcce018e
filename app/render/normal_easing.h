// The normals of objects that the host eases before the effect sees them (`softenedObjects`):
// objects shaded smooth whose surface folds within a pixel or two at the frame's size (a small
// monkey's brow and cheeks), where the effect would mark creases that are no lines of the shape.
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
#include <span>
#include <utility>
#include <vector>

#include "render/frame_source.h"

namespace inkhost {

class NormalEasing {
 public:
  NormalEasing() = default;  // eases nothing
  // The facings of the objects `ids` (sorted, each once) among `samples`, all of one frame:
  // the mean of their surface pixels' finite normals. An object without such a pixel, or whose
  // normals cancel out, has none and keeps its normals.
  NormalEasing(std::span<const PixelSample> samples, const std::vector<std::int32_t>& ids);

  bool empty() const { return facings_.empty(); }

  // The normal that the effect is handed for a surface pixel: eased when its object has a
  // facing and the normal is finite, else its own.
  std::array<float, 3> normalOf(const PixelSample& sample) const;

  // Eases the normals of the surface pixels of the objects with a facing.
  void apply(std::span<PixelSample> samples) const;

 private:
  using Facing = std::array<double, 3>;
  const Facing* facingOf(std::int32_t id) const;

  std::vector<std::pair<std::int32_t, Facing>> facings_;  // by id, sorted
};

}  // namespace inkhost
