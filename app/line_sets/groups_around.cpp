#include "line_sets/groups_around.h"

#include <algorithm>
#include <cstdlib>

#include "line_sets/group_runs.h"
#include "settings_io/line_sets_file.h"

namespace inkhost {
namespace {

// A tile whose surroundings have not been looked at yet.
constexpr InkGroup kNotYet = kMixedGroups - 1;
static_assert(kMostLineSets < kNotYet, "a set's group index is never kNotYet");

std::size_t tileCount(const FrameSurfaces& surfaces) {
  return static_cast<std::size_t>(surfaces.tilesAcross()) *
         static_cast<std::size_t>(surfaces.tilesDown());
}

}  // namespace

GroupsAround::GroupsAround(const FrameSurfaces& surfaces, std::int32_t radius, std::int32_t far)
    : surfaces_(surfaces),
      radius_(radius),
      far_(far),
      nearTiles_(tileCount(surfaces), kNotYet),
      nearSurface_(tileCount(surfaces), Knowledge::notYet),
      wideAcross_((surfaces.tilesAcross() * kTile + far - 1) / far),
      wideDown_((surfaces.tilesDown() * kTile + far - 1) / far),
      wideTiles_(static_cast<std::size_t>(wideAcross_) * static_cast<std::size_t>(wideDown_),
                 kNotYet) {}

InkGroup GroupsAround::withinRadius(std::int32_t x, std::int32_t y) const {
  const InkGroup near = nearTile(x / kTile, y / kTile);
  if (near != kMixedGroups) return near;
  // The tiles around hold several groups; the square around the pixel itself may not.
  const std::int32_t width = surfaces_.width();
  InkGroup group = kNoInk;
  for (std::int32_t qy = std::max(y - radius_, 0);
       qy <= std::min(y + radius_, surfaces_.height() - 1) && group != kMixedGroups; ++qy) {
    const InkGroup* row = surfaces_.groups() + static_cast<std::size_t>(qy) * width;
    const std::int32_t from = std::max(x - radius_, 0);
    group = joined(group, joinedRun(row + from, std::min(x + radius_, width - 1) - from + 1));
  }
  return group;
}

InkGroup GroupsAround::nearTile(std::int32_t tx, std::int32_t ty) const {
  InkGroup& near = nearTiles_[static_cast<std::size_t>(ty) * surfaces_.tilesAcross() + tx];
  if (near != kNotYet) return near;
  // Every pixel within the radius of a tile's pixels lies in the tiles this many tiles away.
  const std::int32_t around = (radius_ + kTile - 1) / kTile;
  near = kNoInk;
  for (std::int32_t ny = std::max(ty - around, 0);
       ny <= std::min(ty + around, surfaces_.tilesDown() - 1) && near != kMixedGroups; ++ny) {
    for (std::int32_t nx = std::max(tx - around, 0);
         nx <= std::min(tx + around, surfaces_.tilesAcross() - 1); ++nx) {
      near = joined(near, surfaces_.tileGroup(nx, ny));
    }
  }
  return near;
}

InkGroup GroupsAround::withinFar(std::int32_t x, std::int32_t y) const {
  InkGroup group = kNoInk;
  // Every pixel within `far` of a wide tile's pixels lies in it or in the wide tiles beside it.
  for (std::int32_t wy = std::max(y / far_ - 1, 0); wy <= std::min(y / far_ + 1, wideDown_ - 1);
       ++wy) {
    for (std::int32_t wx = std::max(x / far_ - 1, 0); wx <= std::min(x / far_ + 1, wideAcross_ - 1);
         ++wx) {
      group = joined(group, wideTile(wx, wy));
    }
  }
  return group;
}

InkGroup GroupsAround::wideTile(std::int32_t wx, std::int32_t wy) const {
  InkGroup& wide = wideTiles_[static_cast<std::size_t>(wy) * wideAcross_ + wx];
  if (wide != kNotYet) return wide;
  const std::int32_t tilesPerWide = far_ / kTile;
  wide = kNoInk;
  for (std::int32_t ty = wy * tilesPerWide;
       ty < std::min((wy + 1) * tilesPerWide, surfaces_.tilesDown()); ++ty) {
    for (std::int32_t tx = wx * tilesPerWide;
         tx < std::min((wx + 1) * tilesPerWide, surfaces_.tilesAcross()); ++tx) {
      wide = joined(wide, surfaces_.tileGroup(tx, ty));
    }
  }
  return wide;
}

bool GroupsAround::surfaceWithinFar(std::int32_t x, std::int32_t y) const {
  const std::int32_t tx = x / kTile;
  const std::int32_t ty = y / kTile;
  Knowledge& known = nearSurface_[static_cast<std::size_t>(ty) * surfaces_.tilesAcross() + tx];
  if (known != Knowledge::notYet) return known == Knowledge::yes;
  const std::int32_t around = far_ / kTile;
  known = Knowledge::no;
  for (std::int32_t uy = std::max(ty - around, 0);
       uy <= std::min(ty + around, surfaces_.tilesDown() - 1) && known == Knowledge::no; ++uy) {
    for (std::int32_t ux = std::max(tx - around, 0);
         ux <= std::min(tx + around, surfaces_.tilesAcross() - 1); ++ux) {
      // A surface in a tile no two of whose pixels and those of this tile lie farther apart.
      const std::int32_t dx = (std::abs(ux - tx) + 1) * kTile - 1;
      const std::int32_t dy = (std::abs(uy - ty) + 1) * kTile - 1;
      if (surfaces_.tileGroup(ux, uy) != kNoInk && dx * dx + dy * dy <= far_ * far_) {
        known = Knowledge::yes;
        break;
      }
    }
  }
  return known == Knowledge::yes;
}

}  // namespace inkhost
