// Whose ink a drawn pixel is: the object, and so the line set, that the line through it belongs
// to. The host sees only the samples and the drawings, not the effect's edge marks, so it
// decides from the samples alone, by where the effect puts its marks:
//
// - Every mark lies on a surface pixel and is that pixel's object's: a silhouette on the nearer
//   side of a depth jump, a border between two objects on the side of the smaller id, a crease
//   on its own pixel. A *border pixel* is a surface pixel that carries such a line for certain,
//   judged against its eight neighbours: one is background, or lies farther by more than the
//   depth threshold, or is another object with a larger id that is not nearer by more than the
//   threshold.
// - A stroke's ink spreads beyond its edge pixel. Within the crease clearing radius of a
//   silhouette the effect keeps no crease, so ink that near a border pixel is a border's: it
//   belongs to the nearest border pixel within that reach (at least one pixel).
// - Ink farther from every border pixel is a crease on its own pixel: it belongs to that pixel's
//   object, or over background (a very wide stroke) to the nearest surface pixel within 64
//   pixels; with none there, to the objects in no set.
//
// The rule depends on the samples alone, so every run of the effect over the same samples gives
// each pixel the same owner, and the sets' drawings add up to one.
#pragma once

#include <cstdint>
#include <vector>

#include "line_sets/frame_surfaces.h"
#include "line_sets/groups_around.h"

namespace inkhost {

// The two settings of the effect that say where its lines lie, as the effect takes them.
struct OwnershipReach {
  double depthThreshold = 0;  // the distance of a depth jump
  std::int32_t radius = 1;    // the crease clearing radius, in whole pixels
};

class InkOwnership {
 public:
  // Keeps a reference to `surfaces`, which must outlive it.
  InkOwnership(const FrameSurfaces& surfaces, OwnershipReach reach);

  // The group whose ink pixel `index` (y × width + x) is, if it is drawn. Not for several
  // threads at once: it notes what it has found out about the pixels around.
  InkGroup ownerOf(std::size_t index) const;

 private:
  InkGroup ownerNearBorders(std::int32_t x, std::int32_t y) const;
  InkGroup nearestSurface(std::int32_t x, std::int32_t y) const;
  bool isBorderPixel(std::int32_t x, std::int32_t y) const;
  // The test of a border pixel: a surface pixel that carries a line for certain.
  bool carriesALine(std::int32_t x, std::int32_t y) const;
  bool touchesSurface(std::int32_t x, std::int32_t y) const;

  const FrameSurfaces& surfaces_;
  OwnershipReach reach_;
  GroupsAround around_;
  std::size_t beyondReach_ = 0;  // the first offset farther than the reach
  // Per tile, a bit for each of its pixels, row by row: whether it is a border pixel, and
  // whether that is known yet.
  mutable std::vector<std::uint64_t> borderBits_;
  mutable std::vector<std::uint64_t> bordersKnown_;
};

}  // namespace inkhost
