#include "fit/crease_angle_fit.h"

#include <gtest/gtest.h>

#include <functional>

#include "abi/dialog_functions.h"
#include "abi/settings_table.h"
#include "normal_walls.h"

namespace inkhost {
namespace {

// A wall of one object whose normal at column x leans by `lean(x)` degrees about the
// vertical, with `border` columns of background on either side.
FrameSamples wallOf(const std::function<double(int)>& lean, int width = 60, int border = 0) {
  const auto id = [width, border](int x) { return x >= border && x < width - border ? 1 : 0; };
  return inkhost::wallOf(width, id, lean);
}

// The marks counted on the wall (object 1); none where no pixel counts.
NormalTally wallTally(const NormalSurvey& survey) {
  const auto wall = survey.objects.find(1);
  return wall == survey.objects.end() ? NormalTally{} : wall->second;
}

// The crease angle that --fit chooses for a frame, in degrees, its objects shaded flat.
double fittedCreaseAngle(const FrameSamples& frame, const SettingsModel& user = {},
                         const std::set<std::string>& keys = {}) {
  SettingsFit fit = fitSettings(surveyDepths(frame), frame.height, user, keys);
  fitCreaseAngle(surveyNormals(frame, fit.settings.creaseClearRadius), {}, keys, fit);
  return fit.settings.creaseAngle / inkridge::kRadiansPerDegree;
}

TEST(SettingsFitCreaseAngle, ASmoothSurfaceTurningFastGetsNoCreaseMarks) {
  // 27.5 degrees between pixels two apart, 55 between pixels four apart: an even turn, and the
  // smallest whole angle beyond is 28. (Background at the sides: there, where the pixels four
  // apart are not all on the wall, crease clearing removes the marks.)
  const auto curvedBy = [](double degreesPerPixel) {
    return wallOf([degreesPerPixel](int x) { return degreesPerPixel * x; }, 60, 3);
  };
  const NormalTally survey = wallTally(surveyNormals(curvedBy(13.75), 2));
  EXPECT_GT(survey.turns[7], 0);  // beyond 27 degrees
  EXPECT_EQ(survey.turns[8], 0);  // beyond 28
  EXPECT_EQ(survey.steps[0], 0);
  EXPECT_NEAR(fittedCreaseAngle(curvedBy(13.75)), 28, 1e-4);
  EXPECT_NEAR(fittedCreaseAngle(curvedBy(19.75)), 40, 1e-4);
  // Beyond the largest candidate no angle clears a mark, and the smallest stays.
  EXPECT_NEAR(fittedCreaseAngle(curvedBy(30)), 20, 1e-4);
}

TEST(SettingsFitCreaseAngle, EdgesAndSharpFoldsKeepTheDefaultAngle) {
  // Faces 8 columns wide, each turned by 21.5 or by 90 degrees from the last, and smooth folds
  // of 30 degrees over one pixel every 8 columns: steps, which a larger angle would lose.
  const std::pair<const char*, std::function<double(int)>> cases[] = {
      {"faces 21.5 degrees apart", [](int x) { return 21.5 * (x / 8); }},
      {"faces 90 degrees apart", [](int x) { return 90.0 * (x / 8); }},
      {"sharp folds", [](int x) { return 30.0 * (x / 8) + (x % 8 == 0 ? 15 : 30); }},
  };
  for (const auto& [name, lean] : cases) {
    const FrameSamples frame = wallOf(lean);
    const NormalTally survey = wallTally(surveyNormals(frame, 2));
    EXPECT_GT(survey.steps[0], 0) << name;
    EXPECT_EQ(survey.turns[0], 0) << name;
    EXPECT_NEAR(fittedCreaseAngle(frame), 20, 1e-4) << name;
  }
}

TEST(SettingsFitCreaseAngle, AnEdgeWithinTheCosineMarginOfACandidateCountsAsLostThere) {
  // Faces turned by `edge` degrees from the last and, in as many pixels, gradual turns of 20.5
  // degrees, which 21 clears. Faces 21.5 degrees apart stay edges at 21; faces 21.002 apart
  // would hang on the last bits of the cosine there (their cosines differ by about 1.3e-5),
  // so they count as lost and the angle stays at 20. Steps of 21.5 beside gradual turns of
  // 21.8, which only 22 clears at the cost of the edges, keep 20 too.
  const struct {
    double edge, turn, angle;
  } cases[] = {{21.5, 20.5, 21}, {21.002, 20.5, 20}, {21.5, 21.8, 20}};
  for (const auto& [edge, turn, angle] : cases) {
    const FrameSamples mixed =
        wallOf([edge, turn](int x) { return x < 30 ? edge * (x / 8) : turn / 2 * x; });
    EXPECT_NEAR(fittedCreaseAngle(mixed), angle, 1e-4) << edge << " " << turn;
  }
}

TEST(SettingsFitCreaseAngle, TurnsThatCreaseClearingRemovesDoNotCount) {
  // A curved strip 6 pixels wide between background: every turn is within 2 pixels of its
  // border, where crease marks are cleared anyway.
  const FrameSamples strip = wallOf([](int x) { return 20.0 * x; }, 10, 2);
  const NormalTally survey = wallTally(surveyNormals(strip, 2));
  EXPECT_EQ(survey.turns[0], 0);
  EXPECT_NEAR(fittedCreaseAngle(strip), 20, 1e-4);
  EXPECT_GT(wallTally(surveyNormals(strip, 0)).turns[0], 0);
}

TEST(SettingsFitCreaseAngle, TheUsersAngleWins) {
  SettingsModel user;
  user.creaseAngle = inkridge::settings_table::stored(inkridge::settings_table::creaseAngle, 33);
  const FrameSamples curved = wallOf([](int x) { return 13.75 * x; });
  EXPECT_NEAR(fittedCreaseAngle(curved, user, {"creaseAngle"}), 33, 1e-4);
}

}  // namespace
}  // namespace inkhost
