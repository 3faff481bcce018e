#include "settings/smooth_objects_fit.h"

#include <gtest/gtest.h>

#include <functional>

#include "abi/dialog_functions.h"
#include "normal_walls.h"
#include "settings/frame_fit.h"

namespace inkhost {
namespace {

// Normals that differ a little from row to row, as on any surface but a cylinder upright in
// the picture (by 1e-4 in y a row, which changes their cosines by about 1e-8).
constexpr float kRowTilt = 1e-4f;

// The fit's smooth and softened objects and crease angle (degrees) for a frame, as --fit makes
// them.
struct ShadingFit {
  std::vector<std::int32_t> smoothObjects;
  std::vector<std::int32_t> softenedObjects;
  double creaseAngle;
};
ShadingFit shadingFitOf(const FrameSamples& frame, const SettingsModel& user = {},
                        const std::set<std::string>& keys = {}) {
  const SettingsFit fit = fitToFrame(frame, user, keys);
  return {fit.settings.smoothObjects, fit.settings.softenedObjects,
          fit.settings.creaseAngle / inkridge::kRadiansPerDegree};
}

// Object 1 in columns 3-56 of 60, background around.
int oneWall(int x) { return x < 3 || x >= 57 ? 0 : 1; }
// Columns 0-59 object 1, 60-119 object 2, with background at both ends and between.
int twoWalls(int x) { return x < 3 || x >= 117 || (x >= 57 && x < 63) ? 0 : 1 + x / 60; }

TEST(SmoothObjectsFit, ASimplyCurvedSmoothObjectGetsOneNormalAndTheEdgesKeepTheirAngle) {
  // Object 1 turns evenly by 13.75 degrees a pixel (smooth, and crease marks all over at
  // 20 degrees); object 2 has flat faces 8 columns wide, 21.5 degrees apart. Without the
  // smooth object, the crease angle that would clear the even turns, 28, lost the edges.
  const FrameSamples frame = wallOf(
      120, twoWalls, [](int x) { return x < 60 ? 13.75 * x : 21.5 * (x / 8); }, kRowTilt);
  const ShadingFit fit = shadingFitOf(frame);
  EXPECT_EQ(fit.smoothObjects, std::vector<std::int32_t>{1});
  EXPECT_NEAR(fit.creaseAngle, 20, 1e-4);
}

// Turning evenly by 13.75 degrees a pixel up to column 40, gently from there, and stepping by
// `fold` degrees at column 50: far more even turns than steps.
std::function<double(int)> curvedWithAStep(double fold) {
  return [fold](int x) { return x < 40 ? 13.75 * x : 550 + 0.5 * (x - 40) + (x >= 50 ? fold : 0); };
}

TEST(SmoothObjectsFit, ACurvedObjectThatStepsOnlyBeyondTheLargestAngleIsSimplyCurved) {
  // A step of 60 degrees is where a simply curved surface turns out of sight (a torus's inner
  // outline); one of 30 is a fold, which only a shape with folds has.
  EXPECT_EQ(shadingFitOf(wallOf(60, oneWall, curvedWithAStep(60), kRowTilt)).smoothObjects,
            std::vector<std::int32_t>{1});
  EXPECT_TRUE(
      shadingFitOf(wallOf(60, oneWall, curvedWithAStep(30), kRowTilt)).smoothObjects.empty());
}

TEST(SmoothObjectsFit, ObjectsThatFoldOftenFlatOrUnmarkedKeepTheirNormals) {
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
    const ShadingFit fit = shadingFitOf(wallOf(60, oneWall, lean, kRowTilt));
    EXPECT_TRUE(fit.smoothObjects.empty()) << name;
    EXPECT_TRUE(fit.softenedObjects.empty()) << name;
  }
  // A smooth object too small to tell: 7 pixels of a row, in 6 pairs.
  FrameSamples tiny = wallOf(
      60, oneWall, [](int x) { return 13.75 * x; }, kRowTilt);
  for (std::size_t i = 0; i < tiny.samples.size(); ++i) tiny.samples[i].hit = i >= 63 && i < 70;
  EXPECT_LT(surveyShading(tiny)[1].pairs, kLeastShadingPairs);
  EXPECT_TRUE(shadingFitOf(tiny).smoothObjects.empty());
}

TEST(SmoothObjectsFit, AFoldOfASmoothObjectWeighsLessThanAnEdge) {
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
  const ShadingFit smooth = shadingFitOf(wallOf(68, all, steps(0.25), kRowTilt), {},
                                         {"softenedObjects"});
  EXPECT_TRUE(flat.smoothObjects.empty());
  EXPECT_TRUE(smooth.smoothObjects.empty());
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

TEST(SmoothObjectsFit, AnObjectFoldingWithinAFewPixelsIsSoftened) {
  const FrameSamples frame = foldingBesideEdges();
  const SettingsFit fit = fitToFrame(frame, {}, {});
  EXPECT_TRUE(fit.settings.smoothObjects.empty());  // its fold is no outline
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

TEST(SmoothObjectsFit, TheUsersListWins) {
  const FrameSamples frame = wallOf(
      60, oneWall, [](int x) { return 13.75 * x; }, kRowTilt);
  EXPECT_EQ(shadingFitOf(frame).smoothObjects, std::vector<std::int32_t>{1});
  SettingsModel user;
  // Empty lists of the user's keep every object's creases, and so does the angle then.
  const ShadingFit none = shadingFitOf(frame, user, {"smoothObjects", "softenedObjects"});
  EXPECT_TRUE(none.smoothObjects.empty());
  EXPECT_NEAR(none.creaseAngle, 28, 1e-4);
  user.smoothObjects = {4};
  EXPECT_EQ(shadingFitOf(frame, user, {"smoothObjects"}).smoothObjects,
            std::vector<std::int32_t>{4});
}

}  // namespace
}  // namespace inkhost
