// What the tiles of a frame's surfaces tell at once about the groups around a pixel, so that
// the ownership rule (ink_ownership.h) needs no search for most drawn pixels. The answers are
// worked out per tile when first asked, for the tiles that hold ink; not for several threads
// at once.
#pragma once

#include <cstdint>
#include <vector>

#include "line_sets/frame_surfaces.h"

namespace inkhost {

class GroupsAround {
 public:
  // `far`, a whole number of tiles. Keeps a reference to `surfaces`, which must outlive it.
  GroupsAround(const FrameSurfaces& surfaces, std::int32_t radius, std::int32_t far);

  // The one group of the surfaces within `radius` of (x, y), or within `far` of it: kNoInk
  // when there are none, kMixedGroups when there are several groups or it cannot tell.
  InkGroup withinRadius(std::int32_t x, std::int32_t y) const;
  InkGroup withinFar(std::int32_t x, std::int32_t y) const;

  // Whether a surface lies within `far` of (x, y) for certain.
  bool surfaceWithinFar(std::int32_t x, std::int32_t y) const;

 private:
  InkGroup nearTile(std::int32_t tx, std::int32_t ty) const;
  InkGroup wideTile(std::int32_t wx, std::int32_t wy) const;

  const FrameSurfaces& surfaces_;
  std::int32_t radius_;
  std::int32_t far_;
  // Per tile, the one group of the surfaces within `radius` of any of its pixels.
  mutable std::vector<InkGroup> nearTiles_;
  // Per tile, whether each of its pixels has a surface within `far`.
  enum class Knowledge : std::uint8_t { notYet, no, yes };
  mutable std::vector<Knowledge> nearSurface_;
  // Per wide tile, `far` pixels across, the one group of its surfaces.
  std::int32_t wideAcross_;
  std::int32_t wideDown_;
  mutable std::vector<InkGroup> wideTiles_;
};

}  // namespace inkhost
