#include "line_sets/ink_ownership.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/pixel_samples.h"

namespace inkhost {
namespace {

// Sets "one" (object 1), "two" (object 2) and "three" (objects 3 and 4); every other object is
// in no set.
SettingsModel threeSets() {
  SettingsModel settings;
  for (const auto& [name, objects] : std::vector<std::pair<std::string, std::vector<int>>>{
           {"one", {1}}, {"two", {2}}, {"three", {3, 4}}}) {
    LineSet set;
    set.name = name;
    set.objects = objects;
    settings.lineSets.push_back(set);
  }
  return settings;
}

constexpr InkGroup kOne = 0, kTwo = 1, kThree = 2, kNoSet = 3;

// A frame drawn as text: each character names a surface of `surfaces` (its object and
// distance), "." is background.
struct Surface {
  std::int32_t object;
  float distance;
};

FrameSamples frameOf(const std::vector<std::string>& rows,
                     const std::map<char, Surface>& surfaces) {
  FrameSamples frame;
  frame.width = static_cast<std::int32_t>(rows.front().size());
  frame.height = static_cast<std::int32_t>(rows.size());
  for (const std::string& row : rows) {
    for (const char c : row) {
      PixelSample sample;
      if (c != '.') {
        sample = inktest::surfaceSample(surfaces.at(c).object, surfaces.at(c).distance, 0, 0, 1);
      }
      frame.samples.push_back(sample);
    }
  }
  return frame;
}

struct Ink {
  std::int32_t x;
  std::int32_t y;
  InkGroup owner;
};

void expectOwners(const FrameSamples& frame, OwnershipReach reach, const std::vector<Ink>& inks,
                  const std::string& what) {
  const LineSetPlan plan(threeSets());
  FrameSurfaces surfaces(plan, frame.width, frame.height);
  surfaces.keep(0, frame.samples, std::vector<std::uint8_t>(frame.samples.size() * 4));
  const InkOwnership ownership(surfaces, reach);
  for (const Ink& ink : inks) {
    EXPECT_EQ(ownership.ownerOf(static_cast<std::size_t>(ink.y) * frame.width + ink.x), ink.owner)
        << what << " at " << ink.x << ", " << ink.y;
  }
}

const std::vector<std::string> kLeftAndRight(5, "111111222222");

TEST(InkOwnership, ASilhouettesInkIsTheNearerSurfacesOnBothSides) {
  const OwnershipReach reach{10, 3};
  // Object 1 in front: its pixels along the jump carry the line; ink reaches three pixels
  // into object 2, and what lies beyond is a crease of object 2.
  expectOwners(frameOf(kLeftAndRight, {{'1', {1, 100}}, {'2', {2, 200}}}), reach,
               {{4, 2, kOne}, {5, 2, kOne}, {6, 2, kOne}, {8, 2, kOne}, {9, 2, kTwo}}, "1 nearer");
  // Object 2 in front, though its id is the larger.
  expectOwners(frameOf(kLeftAndRight, {{'1', {1, 200}}, {'2', {2, 100}}}), reach,
               {{2, 2, kOne}, {3, 2, kTwo}, {5, 2, kTwo}, {6, 2, kTwo}, {10, 2, kTwo}}, "2 nearer");
}

TEST(InkOwnership, ABorderWithoutAJumpIsTheSmallerIds) {
  const OwnershipReach reach{10, 2};
  // Within the depth threshold either way round, the line lies on object 1's side.
  for (const float far : {95.0f, 100.0f, 105.0f}) {
    expectOwners(frameOf(kLeftAndRight, {{'1', {1, far}}, {'2', {2, 100}}}), reach,
                 {{5, 2, kOne}, {6, 2, kOne}, {7, 2, kOne}, {8, 2, kTwo}},
                 "object 1 at " + std::to_string(far));
  }
  // One object of a set beside another of the same set: both sides are that set's.
  expectOwners(
      frameOf(std::vector<std::string>(5, "333333444444"), {{'3', {3, 100}}, {'4', {4, 100}}}),
      reach, {{5, 2, kThree}, {6, 2, kThree}, {11, 2, kThree}}, "one set");
}

TEST(InkOwnership, InkOverBackgroundIsTheNearestSurfaces) {
  const std::vector<std::string> rows = {
      "..........................................", ".1111.....................................",
      ".1111...................................22", ".1111...................................22",
      "..........................................",
  };
  expectOwners(frameOf(rows, {{'1', {1, 100}}, {'2', {2, 100}}}), {10, 2},
               {{0, 0, kOne},
                {5, 2, kOne},
                {6, 4, kOne},
                // Beyond the reach of every border: the nearest surface still.
                {20, 2, kOne},
                {30, 2, kTwo},
                {41, 0, kTwo}},
               "background");
  // With nothing the effect could have drawn near, the ink is nobody's set's.
  expectOwners(frameOf({std::string(70, '.'), "2" + std::string(69, '.')}, {{'2', {2, 1}}}),
               {10, 2}, {{1, 1, kTwo}, {66, 0, kNoSet}}, "far from all");
}

TEST(InkOwnership, InkBeyondTheReachOfBordersIsACreaseOfItsOwnPixel) {
  // Object 5 is in no set; object 2's line along their border reaches three pixels into it.
  const std::vector<std::string> rows(7, "222222222255555");
  expectOwners(frameOf(rows, {{'2', {2, 100}}, {'5', {5, 100}}}), {10, 3},
               {{1, 3, kTwo}, {9, 3, kTwo}, {12, 3, kTwo}, {13, 0, kNoSet}, {14, 6, kNoSet}},
               "creases");
  // Object 1 folds behind itself: the near side of the fold carries a silhouette of its own,
  // nearer to the ink on the fold's far side than object 2's line in front of it.
  expectOwners(frameOf(std::vector<std::string>(5, "2222ffffnnnnnnn"),
                       {{'2', {2, 100}}, {'f', {1, 300}}, {'n', {1, 150}}}),
               {10, 5}, {{5, 2, kTwo}, {6, 2, kOne}, {7, 2, kOne}, {8, 2, kOne}}, "fold");
}

// The straightforward form of the rule, pixel by pixel over the whole frame.
class ReferenceOwnership {
 public:
  ReferenceOwnership(const FrameSamples& frame, const LineSetPlan& plan, OwnershipReach reach)
      : frame_(frame), plan_(plan), reach_(reach) {}

  InkGroup ownerOf(std::int32_t x, std::int32_t y) const {
    std::optional<std::pair<std::int32_t, std::int32_t>> best;  // squared distance, order
    InkGroup owner = kNoInk;
    for (std::int32_t qy = 0; qy < frame_.height; ++qy) {
      for (std::int32_t qx = 0; qx < frame_.width; ++qx) {
        const std::int32_t squared = (qx - x) * (qx - x) + (qy - y) * (qy - y);
        if (squared > reach_.radius * reach_.radius || !isBorder(qx, qy)) continue;
        const std::pair<std::int32_t, std::int32_t> rank{squared, (qy - y) * 1000 + (qx - x)};
        if (!best || rank < *best) {
          best = rank;
          owner = plan_.groupOf(at(qx, qy));
        }
      }
    }
    if (best) return owner;
    if (at(x, y).hit) return plan_.groupOf(at(x, y));
    return nearestSurface(x, y);
  }

 private:
  const PixelSample& at(std::int32_t x, std::int32_t y) const {
    return frame_.samples[static_cast<std::size_t>(y) * frame_.width + x];
  }

  bool isBorder(std::int32_t x, std::int32_t y) const {
    const PixelSample& p = at(x, y);
    if (!p.hit) return false;
    for (std::int32_t ny = y - 1; ny <= y + 1; ++ny) {
      for (std::int32_t nx = x - 1; nx <= x + 1; ++nx) {
        if (nx < 0 || ny < 0 || nx >= frame_.width || ny >= frame_.height) continue;
        const PixelSample& q = at(nx, ny);
        const double t = reach_.depthThreshold;
        const bool qNearer = q.hit && double{q.distance} < double{p.distance} - t;
        if (!q.hit || double{p.distance} < double{q.distance} - t ||
            (q.objectId > p.objectId && !qNearer)) {
          return true;
        }
      }
    }
    return false;
  }

  InkGroup nearestSurface(std::int32_t x, std::int32_t y) const {
    std::optional<std::pair<std::int32_t, std::int32_t>> best;
    InkGroup owner = plan_.noSet();
    for (std::int32_t qy = 0; qy < frame_.height; ++qy) {
      for (std::int32_t qx = 0; qx < frame_.width; ++qx) {
        const std::int32_t squared = (qx - x) * (qx - x) + (qy - y) * (qy - y);
        if (squared > 64 * 64 || !at(qx, qy).hit) continue;
        const std::pair<std::int32_t, std::int32_t> rank{squared, (qy - y) * 1000 + (qx - x)};
        if (!best || rank < *best) {
          best = rank;
          owner = plan_.groupOf(at(qx, qy));
        }
      }
    }
    return owner;
  }

  const FrameSamples& frame_;
  const LineSetPlan& plan_;
  OwnershipReach reach_;
};

// Boxes of objects `first` to `last` at random places and distances over background, some
// pairs within the depth threshold of each other.
FrameSamples randomBoxes(std::mt19937& random, std::int32_t width, std::int32_t height,
                         std::int32_t first, std::int32_t last) {
  FrameSamples frame;
  frame.width = width;
  frame.height = height;
  frame.samples.resize(static_cast<std::size_t>(width) * height);
  std::uniform_int_distribution<std::int32_t> column(0, width - 1), row(0, height - 1);
  std::uniform_int_distribution<std::int32_t> object(first, last), step(0, 12);
  for (int box = 0; box < 16; ++box) {
    const std::int32_t x0 = column(random), y0 = row(random);
    const std::int32_t x1 = std::min(width, x0 + column(random) / 2 + 1);
    const std::int32_t y1 = std::min(height, y0 + row(random) / 2 + 1);
    // One draw after the other, in this order on every compiler.
    const std::int32_t id = object(random);
    const float distance = 100.0f + 4.0f * static_cast<float>(step(random));
    const PixelSample sample = inktest::surfaceSample(id, distance, 0, 0, 1);
    for (std::int32_t y = y0; y < y1; ++y) {
      for (std::int32_t x = x0; x < x1; ++x) {
        frame.samples[static_cast<std::size_t>(y) * width + x] = sample;
      }
    }
  }
  return frame;
}

// The frame's tiles let most pixels skip the search; every pixel still gets the rule's owner,
// whatever the reach (up to five tiles), also where the boxes are all of one set (objects 3
// and 4) and the background far from them.
TEST(InkOwnership, EveryPixelGetsTheOwnerOfTheStraightforwardRule) {
  std::mt19937 random(31);
  const LineSetPlan plan(threeSets());
  for (const auto& [radius, first, last] : std::vector<std::tuple<int, int, int>>{
           {1, 1, 6}, {3, 1, 6}, {5, 1, 6}, {17, 1, 6}, {40, 1, 6}, {5, 3, 4}, {2, 4, 4}}) {
    const FrameSamples frame = randomBoxes(random, 230, 71, first, last);
    const OwnershipReach reach{10, radius};
    FrameSurfaces surfaces(plan, frame.width, frame.height);
    surfaces.keep(0, frame.samples, std::vector<std::uint8_t>(frame.samples.size() * 4));
    const InkOwnership ownership(surfaces, reach);
    const ReferenceOwnership reference(frame, plan, reach);
    std::size_t wrong = 0;
    for (std::int32_t y = 0; y < frame.height; ++y) {
      for (std::int32_t x = 0; x < frame.width; ++x) {
        const InkGroup owner = ownership.ownerOf(static_cast<std::size_t>(y) * frame.width + x);
        if (owner != reference.ownerOf(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "radius " << radius << " at " << x << ", " << y << ": " << int{owner}
                        << " not " << int{reference.ownerOf(x, y)};
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << "radius " << radius;
  }
}

}  // namespace
}  // namespace inkhost
