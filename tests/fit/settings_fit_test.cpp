#include "fit/settings_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkhost {
namespace {

// A frame whose pixel i has distances[i] (NaN: background).
FrameSamples frameOf(const std::vector<float>& distances, std::int32_t height = 240) {
  FrameSamples frame;
  frame.width = static_cast<std::int32_t>(distances.size()) / height;
  frame.height = height;
  for (float distance : distances) {
    PixelSample sample;
    sample.hit = !std::isnan(distance);
    sample.distance = distance;
    frame.samples.push_back(sample);
  }
  return frame;
}

SettingsFit fitOf(const FrameSamples& frame, const SettingsModel& user = {},
                  const std::set<std::string>& keys = {}) {
  return fitSettings(surveyDepths(frame), frame.height, user, keys);
}

// What edge detection and tracing make of two distances under fitted settings.
double mappedStep(const SettingsModel& settings, double nearer, double farther) {
  return settings.depthMapping.apply(static_cast<float>(farther)) -
         settings.depthMapping.apply(static_cast<float>(nearer));
}
int depthValue(const SettingsModel& settings, double distance) {
  const double mapped = settings.depthMapping.apply(static_cast<float>(distance));
  double q = (settings.fadeFar - mapped) * 255 / (settings.fadeFar - settings.fadeNear);
  q = q >= 255.5 ? 255.5 : (q < 0.5 || std::isnan(q)) ? 0.5 : q;
  return static_cast<int>(q);
}
bool isSilhouette(const SettingsModel& s, double nearer, double farther) {
  return mappedStep(s, nearer, farther) > s.depthThreshold;
}
bool links(const SettingsModel& s, double a, double b) {
  return std::abs(depthValue(s, a) - depthValue(s, b)) < std::trunc(s.depthThreshold);
}

// Two boxes, one at 2 and one at 3 distance units, side by side.
std::vector<float> twoBoxes() {
  std::vector<float> distances(320 * 240);
  for (std::size_t i = 0; i < distances.size(); ++i) distances[i] = i % 320 < 160 ? 2.0f : 3.0f;
  return distances;
}

// A plane seen at a grazing angle: every row 3.8% farther than the one above, 1 to 8 units.
std::vector<float> grazingPlane() {
  std::vector<float> distances;
  double distance = 1;
  for (int y = 0; y < 240; ++y, distance = std::min(distance * 1.038, 8.0)) {
    distances.insert(distances.end(), 320, static_cast<float>(distance));
  }
  return distances;
}

// A level ground up to a horizon at row 40: row r below it is 200 / r units away, so that
// rows 2 to 17 step by more than 6% to the row above (r / (r - 1) > 1.06) and the rows below
// by less. Its inverse distance steps evenly, as on every plane in perspective. `scale`
// draws the same ground in as many times the pixels each way.
std::vector<float> groundToTheHorizon(int scale = 1) {
  std::vector<float> distances(320 * 40 * scale * scale, std::numeric_limits<float>::quiet_NaN());
  for (int r = 1; r <= 200 * scale; ++r) {
    distances.insert(distances.end(), 320 * scale, 200.0f * scale / r);
  }
  return distances;
}

TEST(SettingsFit, TwoBoxesAtKnownDistances) {
  const SettingsFit fit = fitOf(frameOf(twoBoxes()));
  const SettingsModel& s = fit.settings;
  EXPECT_EQ(fit.survey.surfacePixels, 320 * 240);
  // The jump between the boxes is not a plane seen edge-on.
  EXPECT_EQ(fit.survey.grazing, INFINITY);
  EXPECT_EQ(s.depthMapping.limit, INFINITY);
  EXPECT_NEAR(fit.survey.near, 2, 2 * 0.004);
  EXPECT_NEAR(fit.survey.far, 3, 3 * 0.004);
  // The spread 1.5 is widened to 2 about the geometric mean sqrt(6).
  ASSERT_EQ(s.depthMapping.kind, DepthMapping::Kind::logarithmic);
  EXPECT_NEAR(s.depthMapping.reference, std::sqrt(6.0 / 2) / 2, 0.01);
  // K = round(4 * 255 * ln 1.06 / ln 2) = 86, and a 6% jump is K on the mapped scale.
  EXPECT_EQ(s.depthThreshold, 86.0f);
  EXPECT_NEAR(mappedStep(s, 1, 1.06), 86, 1e-3);
  EXPECT_TRUE(isSilhouette(s, 2, 3));
  EXPECT_FALSE(links(s, 2, 3));
  EXPECT_EQ(depthValue(s, std::sqrt(3.0)), 255);
  EXPECT_EQ(depthValue(s, std::sqrt(12.0)), 0);
  EXPECT_LE((s.fadeFar - s.fadeNear) / 255, s.depthThreshold / 2);  // a byte is well below K
  EXPECT_EQ(s.creaseClearRadius, 2.0f);
}

TEST(SettingsFit, APlaneAtAGrazingAngleShowsNoJumpsAndTracesAsOneLine) {
  const SettingsModel s = fitOf(frameOf(grazingPlane())).settings;
  ASSERT_GE(std::trunc(s.depthThreshold), 1.0f);
  EXPECT_EQ(s.depthMapping.limit, INFINITY);  // its steps stay below a jump
  for (double distance = 1; distance < 8; distance *= 1.038) {
    EXPECT_FALSE(isSilhouette(s, distance, distance * 1.038)) << distance;
    EXPECT_TRUE(links(s, distance, distance * 1.038)) << distance;
    EXPECT_TRUE(isSilhouette(s, distance, distance * 1.10)) << distance;
  }
}

TEST(SettingsFit, AGroundTowardsTheHorizonShowsNoJumpsBeyondTheGrazingDistance) {
  const SettingsFit fit = fitOf(frameOf(groundToTheHorizon()));
  const SettingsModel& s = fit.settings;
  // Rows 1 to 32 (from 6.25 units on) are half grazing (rows 2 to 17): the limit is there.
  EXPECT_EQ(fit.survey.grazing, 6.25);
  EXPECT_EQ(s.depthMapping.limit, 6.25);
  for (int r = 2; r <= 32; ++r) EXPECT_FALSE(isSilhouette(s, 200.0 / r, 200.0 / (r - 1))) << r;
  // Nearer, an object's jump over itself still is one.
  EXPECT_TRUE(isSilhouette(s, 3, 3.3));
  EXPECT_FALSE(isSilhouette(s, 3, 3.1));
}

TEST(SettingsFit, ALargeFrameIsSurveyedOnALatticeThatStandsForAllItsPixels) {
  // 1920 x 1440: the surveys look at every 10th pixel of every 10th row, from the 5th on, so
  // at ground rows 6, 16, 26 and on.
  const SettingsFit fit = fitOf(frameOf(groundToTheHorizon(6), 1440));
  EXPECT_EQ(fit.survey.surfacePixels, 1920 * 1200);
  // Every row surveyed, the limit would be where rows 1 to 32 begin (1200 / 32 = 37.5); of
  // the lattice's rows, those from 6 to 36 are half grazing (6 and 16), and they stand for
  // more than a row's width of the frame.
  EXPECT_NEAR(fit.survey.grazing, 1200.0 / 36, 1200.0 / 36 / 256);
  EXPECT_NEAR(fit.survey.median, 2, 0.03);
  // A frame narrower than the lattice's side is surveyed whole, however tall.
  EXPECT_EQ(fitOf(frameOf(std::vector<float>(60 * 1080, 5.0f), 1080)).survey.surfacePixels,
            60 * 1080);
}

TEST(SettingsFit, AFewPlanesSeenEdgeOnSetNoLimit) {
  // A wall at 10 units, and in front of it a narrow facet seen nearly edge-on, from 3 to 6
  // units over 13 rows: its far rows step by up to 8%, yet most pixels beyond are the wall.
  std::vector<float> distances(320 * 240, 10.0f);
  for (int k = 0; k <= 12; ++k) {
    const float distance = static_cast<float>(1 / (1.0 / 3 - k / 72.0));
    for (int x = 0; x < 32; ++x) distances[(100 + k) * 320 + x] = distance;
  }
  const SettingsFit fit = fitOf(frameOf(distances));
  EXPECT_EQ(fit.survey.grazing, INFINITY);
  EXPECT_EQ(fit.settings.depthMapping.limit, INFINITY);
  EXPECT_TRUE(isSilhouette(fit.settings, 3, 3.3));
}

TEST(SettingsFit, AFrameWithoutSurfacesKeepsTheUsersSettings) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SettingsFit fit = fitOf(frameOf(std::vector<float>(64 * 48, nan), 48));
  SettingsModel expected;
  expected.creaseClearRadius = 1;  // 48 pixels high
  expected.referenceHeight = 48;
  EXPECT_EQ(fit.survey.surfacePixels, 0);
  EXPECT_EQ(fit.settings, expected);
}

TEST(SettingsFit, AFrameAllAtOneDepthGetsAFadeRangeAroundIt) {
  const SettingsModel s = fitOf(frameOf(std::vector<float>(320 * 240, 5.0f))).settings;
  EXPECT_GT(s.fadeFar, s.fadeNear);
  EXPECT_GE(s.depthThreshold, 1.0f);
  EXPECT_GT(depthValue(s, 5), 100);
  EXPECT_LT(depthValue(s, 5), 155);
  EXPECT_TRUE(isSilhouette(s, 5, 5.5));
  EXPECT_FALSE(isSilhouette(s, 5, 5.1));
}

TEST(SettingsFit, NonFiniteAndNonPositiveDistancesDoNotCount) {
  std::vector<float> distances = twoBoxes();
  for (std::size_t i = 0; i < distances.size(); i += 7) {
    distances[i] = i % 3 == 0   ? std::numeric_limits<float>::infinity()
                   : i % 3 == 1 ? -std::numeric_limits<float>::infinity()
                                : (i % 2 ? 0.0f : -1.0f);
  }
  const FrameSamples frame = frameOf(distances);
  const SettingsFit fit = fitOf(frame);
  EXPECT_EQ(fit.settings, fitOf(frameOf(twoBoxes())).settings);
  EXPECT_LT(fit.survey.surfacePixels, 320 * 240);
  // NaN distances of pixels that count as hit are left out too.
  FrameSamples withNaN = frame;
  for (std::size_t i = 1; i < withNaN.samples.size(); i += 11) {
    withNaN.samples[i].distance = std::numeric_limits<float>::quiet_NaN();
  }
  EXPECT_EQ(fitOf(withNaN).settings, fit.settings);
}

TEST(SettingsFit, WhatTheUserSetWins) {
  const FrameSamples frame = frameOf(twoBoxes());
  SettingsModel user;
  user.creaseClearRadius = 7;
  user.creaseAngle = 0.5f;
  const SettingsModel s = fitOf(frame, user, {"creaseClearRadius", "creaseAngle"}).settings;
  EXPECT_EQ(s.creaseClearRadius, 7.0f);
  EXPECT_EQ(s.creaseAngle, 0.5f);
  EXPECT_EQ(s.depthMapping.kind, DepthMapping::Kind::logarithmic);
}

TEST(SettingsFit, AUsersDistanceInSceneUnitsSwitchesToPlainScaling) {
  const FrameSamples frame = frameOf(twoBoxes());
  SettingsModel user;
  user.depthThreshold = 0.25f;  // scene units
  const SettingsModel s = fitOf(frame, user, {"depthThreshold"}).settings;
  ASSERT_EQ(s.depthMapping.kind, DepthMapping::Kind::plain);
  // The threshold keeps its meaning after scaling, and becomes a whole number >= 1.
  EXPECT_FLOAT_EQ(s.depthThreshold, static_cast<float>(0.25 * s.depthMapping.scale));
  EXPECT_EQ(s.depthThreshold, std::trunc(s.depthThreshold));
  EXPECT_GE(s.depthThreshold, 1.0f);
  EXPECT_TRUE(isSilhouette(s, 2, 2.3));
  EXPECT_FALSE(isSilhouette(s, 2, 2.2));
  EXPECT_FALSE(links(s, 2, 3));

  user.fadeFar = 4;
  const SettingsModel withFade = fitOf(frame, user, {"depthThreshold", "fadeFar"}).settings;
  EXPECT_FLOAT_EQ(withFade.fadeFar, static_cast<float>(4 * withFade.depthMapping.scale));
}

TEST(SettingsFit, AUsersMappingIsKeptAndTheRestFittedOnIt) {
  const FrameSamples frame = frameOf(twoBoxes());
  SettingsModel user;
  user.depthMapping = {DepthMapping::Kind::logarithmic, 100, 1};
  const SettingsFit fit = fitOf(frame, user, {"depthMapping", "depthScale", "depthReference"});
  EXPECT_EQ(fit.settings.depthMapping, user.depthMapping);
  EXPECT_FLOAT_EQ(fit.settings.depthThreshold, static_cast<float>(100 * std::log(1.06)));
  EXPECT_TRUE(fit.note.empty());

  user.depthMapping = {DepthMapping::Kind::plain, 1, 1};  // metres that tracing cannot link
  const SettingsFit plain = fitOf(frame, user, {"depthScale"});
  EXPECT_LT(plain.settings.depthThreshold, 1.0f);
  EXPECT_NE(plain.note.find("tracing links no pixels"), std::string::npos);
}

TEST(SettingsFit, TheCreaseClearingRadiusFollowsTheHeight) {
  const std::pair<std::int32_t, float> cases[] = {{1, 1},   {240, 2},  {480, 3},
                                                  {720, 5}, {1080, 8}, {4320, 10}};
  for (const auto& [height, radius] : cases) {
    const SettingsFit fit = fitSettings({}, height, {}, {});
    EXPECT_EQ(fit.settings.creaseClearRadius, radius) << height;
    EXPECT_EQ(fit.settings.referenceHeight, height);
  }
  // The user's lengths meant at another height: the fitted radius is chosen for that one.
  SettingsModel user;
  user.referenceHeight = 1080;
  const SettingsFit fit = fitSettings({}, 240, user, {"referenceHeight"});
  EXPECT_EQ(fit.settings.referenceHeight, 1080);
  EXPECT_EQ(fit.settings.creaseClearRadius, 8.0f);
}

}  // namespace
}  // namespace inkhost
