#include "fit/softened_objects_fit.h"

#include <gtest/gtest.h>

#include <functional>

#include "abi/dialog_functions.h"
#include "fit/frame_fit.h"
#include "normal_walls.h"

namespace inkhost {
namespace {

// Normals that differ a little from row to row, as on any surface but a cylinder upright in
// the picture (by 1e-4 in y a row, which changes their cosines by about 1e-8).
constexpr float kRowTilt = 1e-4f;

// The fit's softened objects and crease angle (degrees) for a frame, as --fit makes them.
struct ShadingFit {
  std::vector<std::int32_t> softenedObjects;
  double creaseAngle;
};
ShadingFit shadingFitOf(const FrameSamples& frame, const SettingsModel& user = {},
                        const std::set<std::string>& keys = {}) {
  const SettingsFit fit = fitToFrame(frame, user, keys);
  return {fit.settings.softenedObjects, fit.settings.creaseAngle / inkridge::kRadiansPerDegree};
}

// Object 1 in columns 3-56 of 60, background around.
int oneWall(int x) { return x < 3 || x >= 57 ? 0 : 1; }

// Object 1 (columns 3-18 of 66) shaded smooth, turning evenly by 10.5 degrees a pixel within
// the 90 degrees either side that a camera sees (crease marks all over at 20 degrees, as on a
// cylinder 16 pixels across); object 2 (columns 24-63) has flat faces 8 columns wide, 21.5
// degrees apart.
FrameSamples curvedBesideEdges() {
  const auto id = [](int x) { return x >= 3 && x <= 18 ? 1 : x >= 24 && x <= 63 ? 2 : 0; };
  const auto lean = [](int x) { return x <= 18 ? 10.5 * (x - 10.5) : 21.5 * (x / 8); };
  return wallOf(66, id, lean, kRowTilt);
}

TEST(SoftenedObjectsFit, ASmoothObjectTurningEvenlyIsSoftenedAndTheEdgesKeepTheirAngle) {
  const ShadingFit fit = shadingFitOf(curvedBesideEdges());
  EXPECT_EQ(fit.softenedObjects, std::vector<std::int32_t>{1});
  EXPECT_NEAR(fit.creaseAngle, 20, 1e-4);
  // Its normals kept, the angle rises to 21 to clear its even turns.
  EXPECT_NEAR(shadingFitOf(curvedBesideEdges(), {}, {"softenedObjects"}).creaseAngle, 21, 1e-4);
}

TEST(SoftenedObjectsFit, ObjectsThatFoldOftenFlatOrUnmarkedKeepTheirNormals) {
  const std::pair<const char*, std::function<double(int)>> cases[] = {
      // Shaded smooth (no two pixels alike), turning by 0.5 degrees a pixel, folding by 40
      // degrees every 10 columns: its marks are steps, the folds of a shape that the frame
      // shows at enough pixels.
      {"smooth with folds", [](int x) { return 0.5 * x + 40.0 * (x / 10); }},
      // Turning by 3 degrees a pixel: smooth, but no crease marks to clear.
      {"smooth and gently curved", [](int x) { return 3.0 * x; }},
      // Turning evenly by 13.75 degrees, but every second pixel alike, as in flat shading.
      {"pairs alike", [](int x) { return 13.75 * (x / 2 * 2); }},
  };
  for (const auto& [name, lean] : cases) {
    EXPECT_TRUE(shadingFitOf(wallOf(60, oneWall, lean, kRowTilt)).softenedObjects.empty()) << name;
  }
  // A smooth object too small to tell: 7 pixels of a row, in 6 pairs.
  FrameSamples tiny = wallOf(
      60, oneWall, [](int x) { return 13.75 * x; }, kRowTilt);
  for (std::size_t i = 0; i < tiny.samples.size(); ++i) tiny.samples[i].hit = i >= 63 && i < 70;
  EXPECT_LT(surveyShading(tiny)[1].pairs, kLeastShadingPairs);
  EXPECT_TRUE(shadingFitOf(tiny).softenedObjects.empty());
}

TEST(SoftenedObjectsFit, AFoldOfASmoothObjectWeighsLessThanAnEdge) {
  // Columns 0-39 step by 21.5 degrees every 8 columns; columns 40-67 turn evenly by 21.8
  // degrees between pixels two apart, in two to three times as many pixels as the steps (so
  // that nothing is simply curved). Of faces shaded flat, the steps are edges, which 22 would
  // lose for the turns it clears; the same steps on an object shaded smooth (turning by 0.25
  // degrees a pixel between them) are folds, which weigh less than those turns.
  const auto steps = [](double within) {
    return [within](int x) { return x < 40 ? within * x + 21.5 * (x / 8) : 10.9 * x; };
  };
  const auto all = [](int) { return 1; };
  // (Its even turns would have its normals eased, which the user's empty list forbids here.)
  const ShadingFit flat = shadingFitOf(wallOf(68, all, steps(0)));
  const ShadingFit smooth =
      shadingFitOf(wallOf(68, all, steps(0.25), kRowTilt), {}, {"softenedObjects"});
  EXPECT_NEAR(flat.creaseAngle, 20, 1e-4);
  EXPECT_NEAR(smooth.creaseAngle, 22, 1e-4);
}

// Object 1 (columns 3-30 of 80) shaded smooth, too few pixels for its shape: it turns evenly by
// 10.5 degrees a pixel up to column 15, gently from there, and folds by 30 degrees at column
// 22, within the 90 degrees either side that a camera sees. Object 2 (columns 36-76) has flat
// faces 8 columns wide, 21.5 degrees apart.
FrameSamples foldingBesideEdges() {
  const auto id = [](int x) { return x >= 3 && x <= 30 ? 1 : x >= 36 && x <= 76 ? 2 : 0; };
  const auto lean = [](int x) {
    if (x > 30) return 21.5 * (x / 8);
    return 40 + (x < 15 ? 10.5 * (x - 15) : 0.5 * (x - 15) + (x >= 22 ? 30 : 0));
  };
  return wallOf(80, id, lean, kRowTilt);
}

TEST(SoftenedObjectsFit, AnObjectFoldingWithinAFewPixelsIsSoftened) {
  const FrameSamples frame = foldingBesideEdges();
  const SettingsFit fit = fitToFrame(frame, {}, {});
  EXPECT_EQ(fit.settings.softenedObjects, std::vector<std::int32_t>{1});
  // The effect sees its fold no more, nor most of its even turns, and the edges keep the angle.
  const NormalSurvey raw = surveyNormals(frame, fit.settings.creaseClearRadius);
  NormalSurvey eased = raw;
  surveyEasedNormals(frame, fit.settings.creaseClearRadius, NormalEasing(frame, {1}), eased);
  EXPECT_GT(raw.objects.at(1).steps[0], 0);
  EXPECT_EQ(eased.objects.at(1).steps[0], 0);
  EXPECT_LT(eased.objects.at(1).turns[0] * 5, raw.objects.at(1).turns[0]);
  EXPECT_GT(eased.objects.at(2).steps[1], 0);
  EXPECT_NEAR(fit.settings.creaseAngle / inkridge::kRadiansPerDegree, 20, 1e-4);
  // The user's empty list keeps its normals, and the angle is fitted to them: 21 clears the
  // even turns.
  const ShadingFit kept = shadingFitOf(frame, {}, {"softenedObjects"});
  EXPECT_NEAR(kept.creaseAngle, 21, 1e-4);
}

TEST(SoftenedObjectsFit, TheUsersListsWin) {
  const FrameSamples frame = curvedBesideEdges();
  SettingsModel user;
  user.softenedObjects = {4};
  EXPECT_EQ(shadingFitOf(frame, user, {"softenedObjects"}).softenedObjects,
            std::vector<std::int32_t>{4});
  // An object that the user has handed one normal is not eased, and its marks do not count.
  user = {};
  user.smoothObjects = {1};
  const ShadingFit oneNormal = shadingFitOf(frame, user, {"smoothObjects"});
  EXPECT_TRUE(oneNormal.softenedObjects.empty());
  EXPECT_NEAR(oneNormal.creaseAngle, 20, 1e-4);
}

}  // namespace
}  // namespace inkhost
