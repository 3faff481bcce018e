#include "render/normal_easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "render/mapped_source.h"
#include "support/pixel_samples.h"

namespace inkhost {
namespace {

constexpr double kPi = 3.141592653589793;

using inktest::leaningSample;

// The pixels as one row of a frame.
FrameSamples rowOf(const std::vector<PixelSample>& samples) {
  return {static_cast<std::int32_t>(samples.size()), 1, samples, {}};
}

double degreesOf(const std::array<float, 3>& normal) {
  return std::atan2(normal[0], normal[2]) * 180 / kPi;
}

TEST(NormalEasing, HalvesTurnsNearTheFacingAndLeavesTheOppositeNormal) {
  // Object 1 leans by -20 and +20 degrees in equal numbers: its facing is +z.
  const NormalEasing easing(
      rowOf({leaningSample(1, -20), leaningSample(1, 20), leaningSample(2, 70)}), {1});
  const struct {
    double lean, eased;  // degrees from the facing
  } cases[] = {
      // Near the facing turns are halved; around 90 degrees, where the surface turns out of
      // sight, they are kept (63.43 and 67.12 at 90 and 93 degrees), and the normal opposite
      // the facing stays.
      {0, 0},      {10, 5.02},  {20, 10.15},   {60, 34.72},
      {90, 63.43}, {93, 67.12}, {150, 147.96}, {180, 180},
  };
  for (const auto& c : cases) {
    const std::array<float, 3> normal = easing.normalOf(leaningSample(1, c.lean));
    EXPECT_NEAR(degreesOf(normal), c.eased, 0.05) << c.lean;
    EXPECT_NEAR(std::hypot(normal[0], normal[1], normal[2]), 1, 1e-6) << c.lean;
  }
  // Other objects and the background keep their normals.
  EXPECT_NEAR(degreesOf(easing.normalOf(leaningSample(2, 70))), 70, 1e-5);
  PixelSample background = leaningSample(1, 40);
  background.hit = false;
  EXPECT_NEAR(degreesOf(easing.normalOf(background)), 40, 1e-5);
}

TEST(NormalEasing, TheFacingIsTheMeanOfTheFiniteNormals) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<PixelSample> samples = {leaningSample(3, 10), leaningSample(3, 50),
                                      leaningSample(3, 30)};
  samples.push_back({true, 3, 5.0f, {nan, 0.0f, 1.0f}});  // left out, and kept
  samples.push_back({true, 3, 5.0f, {INFINITY, 0.0f, 0.0f}});
  samples.push_back({false, 3, 5.0f, {1.0f, 0.0f, 0.0f}});  // background: left out
  const NormalEasing easing(rowOf(samples), {3});
  EXPECT_NEAR(degreesOf(easing.normalOf(leaningSample(3, 30))), 30, 1e-5);  // the facing stays
  EXPECT_TRUE(std::isnan(easing.normalOf(samples[3])[0]));
  EXPECT_EQ(easing.normalOf(samples[4])[0], INFINITY);

  // Normals that cancel out give no facing: the object keeps them.
  const std::vector<PixelSample> opposite = {{true, 4, 5.0f, {1.0f, 0.0f, 0.0f}},
                                             {true, 4, 5.0f, {-1.0f, 0.0f, 0.0f}}};
  EXPECT_TRUE(NormalEasing(rowOf(opposite), {4}).empty());
  EXPECT_TRUE(NormalEasing(rowOf(samples), {5}).empty());  // an object the frame does not show
}

// A 2 x 2 frame streamed in two bands of one row: object 1 leans by 0 and 40 degrees in the
// first row, 80 and 40 in the second, so that its facing in the whole frame (40 degrees) is
// not that of either band alone.
class TwoBandSource : public FrameSource {
 public:
  std::int32_t width() const override { return 2; }
  std::int32_t height() const override { return 2; }
  FrameSamples frame(std::int32_t) const override {
    const std::vector<PixelSample> samples = {leaningSample(1, 0), leaningSample(1, 40),
                                              leaningSample(1, 80), leaningSample(1, 40)};
    return {2, 2, samples, std::vector<std::uint8_t>(16)};
  }
  void streamFrame(std::int32_t frame, FrameRows& rows) const override {
    FrameSamples whole = this->frame(frame);
    for (std::int32_t row = 0; row < 2; ++row) {
      rows.rows(row, std::span(whole.samples).subspan(2 * row, 2),
                std::span(whole.rgba).subspan(8 * row, 8));
    }
  }
};

TEST(MappedSource, EasesNormalsTowardTheFacingOfTheWholeFrame) {
  const MappedSource source(std::make_unique<TwoBandSource>(), SampleMapping{{}, {}, {1}});
  FrameCollector streamed(2, 2);
  source.streamFrame(1, streamed);
  for (const FrameSamples& frame : {source.frame(1), streamed.frame()}) {
    const double expected[] = {18.7, 40, 61.3, 40};  // 40 degrees either side turn by 21.3
    for (int i = 0; i < 4; ++i) {
      const float* n = frame.samples[i].normal;
      EXPECT_NEAR(degreesOf({n[0], n[1], n[2]}), expected[i], 0.05) << i;
    }
  }
}

}  // namespace
}  // namespace inkhost
