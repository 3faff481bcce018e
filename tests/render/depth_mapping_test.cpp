#include "render/depth_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/mapped_source.h"
#include "render/reproducible_log.h"

namespace inkhost {
namespace {

// The bits are those of the 64-bit build; the 32-bit build must give the same ones. The
// library's log differs from them in the last bit for 10 and 3e300.
TEST(ReproducibleLog, GivesTheSameBitsOnEveryBuild) {
  const std::pair<double, double> cases[] = {
      {0x1p+1, 0x1.62e42fefa39efp-1},
      {0x1.0f5c28f5c28f6p+0, 0x1.dd56c1d883ee6p-5},
      {0x1.4p+3, 0x1.26bb1bbb55515p+1},
      {0x1.56e1fc2f8f359p-997, -0x1.5963447f87fb5p+9},
      {0x1.1eb2d66005835p+998, 0x1.59efe3d35d636p+9},
      {0x1.6a0902de00d1bp-1, -0x1.62e6b3842a25ep-2},
      {0x1.edd2f1a9fbe77p+6, 0x1.343774f3e2362p+2},
      {1.0, 0.0},
  };
  for (const auto& [x, expected] : cases) {
    EXPECT_EQ(reproducibleLog(x), expected) << x;
    EXPECT_NEAR(reproducibleLog(x), std::log(x), std::abs(expected) * 3e-16) << x;
  }
}

TEST(DepthMapping, MapsPlainlyOrOnALogarithmicScale) {
  const DepthMapping identity;
  EXPECT_TRUE(identity.isIdentity());
  EXPECT_EQ(identity.apply(0.1f), 0.1f);
  EXPECT_EQ((DepthMapping{DepthMapping::Kind::plain, 100, 1}.apply(0.1f)),
            static_cast<float>(static_cast<double>(0.1f) * 100));

  const DepthMapping logarithmic{DepthMapping::Kind::logarithmic, 978.2232383473528, 4.0703125};
  EXPECT_FALSE(logarithmic.isIdentity());
  EXPECT_EQ(logarithmic.apply(4.0703125f), 0.0f);
  EXPECT_EQ(logarithmic.apply(9.5f), 0x1.9e8eacp+9f);
  // At or below 0 as the smallest positive double; infinity and NaN as they are.
  EXPECT_EQ(logarithmic.apply(0.0f), -0x1.5308ep+19f);
  EXPECT_EQ(logarithmic.apply(-3.0f), -0x1.5308ep+19f);
  EXPECT_EQ(logarithmic.apply(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(logarithmic.apply(std::numeric_limits<float>::quiet_NaN())));
}

TEST(DepthMapping, DistancesBeyondTheLimitMapAsTheLimit) {
  const DepthMapping plain{DepthMapping::Kind::plain, 100, 1, 5};
  EXPECT_FALSE((DepthMapping{DepthMapping::Kind::plain, 1, 1, 5}.isIdentity()));
  EXPECT_EQ(plain.apply(3.0f), 300.0f);
  EXPECT_EQ(plain.apply(5.0f), 500.0f);
  EXPECT_EQ(plain.apply(7.0f), 500.0f);
  EXPECT_EQ(plain.apply(INFINITY), 500.0f);
  const DepthMapping logarithmic{DepthMapping::Kind::logarithmic, 978.2232383473528, 4.0703125,
                                 9.5};
  EXPECT_EQ(logarithmic.apply(4.0703125f), 0.0f);
  EXPECT_EQ(logarithmic.apply(9.5f), 0x1.9e8eacp+9f);
  EXPECT_EQ(logarithmic.apply(1e6f), 0x1.9e8eacp+9f);
  EXPECT_EQ(logarithmic.apply(INFINITY), 0x1.9e8eacp+9f);
  EXPECT_TRUE(std::isnan(logarithmic.apply(std::numeric_limits<float>::quiet_NaN())));
}

class TwoPixelSource : public FrameSource {
 public:
  std::int32_t width() const override { return 2; }
  std::int32_t height() const override { return 1; }
  FrameSamples frame(std::int32_t) const override {
    FrameSamples samples;
    samples.width = 2;
    samples.height = 1;
    samples.samples.resize(2);
    samples.samples[0].hit = true;
    samples.samples[0].distance = 3;
    samples.samples[1].distance = 5;  // background: not a distance of a surface
    return samples;
  }
};

TEST(MappedSource, MapsTheDistancesOfSurfacesOnly) {
  const MappedSource source(std::make_unique<TwoPixelSource>(),
                            SampleMapping{DepthMapping{DepthMapping::Kind::plain, 2, 1}, {}, {}});
  EXPECT_EQ(source.width(), 2);
  EXPECT_EQ(source.height(), 1);
  const FrameSamples samples = source.frame(1);
  EXPECT_EQ(samples.samples[0].distance, 6.0f);
  EXPECT_EQ(samples.samples[1].distance, 5.0f);
}

TEST(MappedSource, GivesTheSurfacesOfSmoothObjectsOneNormal) {
  // Objects 1 and 2 in turn along a row, background in the middle; 2 is smooth. Streamed in bands
  // and as a whole frame alike.
  class RowSource : public FrameSource {
   public:
    std::int32_t width() const override { return 7; }
    std::int32_t height() const override { return 1; }
    FrameSamples frame(std::int32_t) const override {
      FrameSamples frame{7, 1, std::vector<PixelSample>(7), std::vector<std::uint8_t>(28)};
      for (int x = 0; x < 7; ++x) {
        frame.samples[x] = {x != 3, x % 2 + 1, 4.0f, {0.6f, 0.8f, 0.0f}};
      }
      return frame;
    }
  };
  const MappedSource source(std::make_unique<RowSource>(), SampleMapping{{}, {2, 9}, {}});
  FrameCollector collected(7, 1);
  source.streamFrame(1, collected);
  for (const FrameSamples& frame : {source.frame(1), collected.frame()}) {
    for (int x = 0; x < 7; ++x) {
      const PixelSample& sample = frame.samples[x];
      const bool flattened = x % 2 == 1 && x != 3;
      EXPECT_EQ(sample.normal[0], flattened ? kSmoothObjectNormal[0] : 0.6f) << x;
      EXPECT_EQ(sample.normal[1], flattened ? kSmoothObjectNormal[1] : 0.8f) << x;
      EXPECT_EQ(sample.normal[2], flattened ? kSmoothObjectNormal[2] : 0.0f) << x;
      EXPECT_EQ(sample.distance, 4.0f) << x;
    }
  }
}

}  // namespace
}  // namespace inkhost
