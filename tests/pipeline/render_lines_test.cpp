#include "pipeline/render_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/render_job.h"
#include "pipeline/pipeline_observer.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"
#include "support/default_settings.h"
#include "support/job_samples.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

// The registry's styles live as long as the library: made before the fixture starts counting.
class RenderLinesTest : public inktest::HostMemoryTest {
 protected:
  void SetUp() override {
    styleAt(0);
    HostMemoryTest::SetUp();
  }
};

std::vector<std::int32_t>& reported() {
  static std::vector<std::int32_t> percentages;
  return percentages;
}
void recordProgress(std::int32_t percent) { reported().push_back(percent); }

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// A grey picture with nothing hit.
std::unique_ptr<RenderJob> emptyJob(std::int32_t width = kWidth, std::int32_t height = kHeight) {
  return inktest::backgroundJob(width, height, {-1, 0, {0, 0, 1}}, [](std::size_t byte) {
    return static_cast<std::uint8_t>(100 + byte % 4);
  });
}

// A box seen from the front, its face folded along the middle column: silhouettes at its
// border and a crease down the fold.
std::unique_ptr<RenderJob> boxJob() {
  auto job = emptyJob();
  for (std::int32_t y = 10; y < 38; ++y) {
    for (std::int32_t x = 12; x < 52; ++x) {
      const bool left = x < 32;
      inktest::setSample(*job, job->pixelIndex(x, y), {1, 200, {left ? -0.6f : 0.6f, 0, 0.8f}});
    }
  }
  return job;
}

using inktest::fillDefaultSettings;

std::vector<std::uint8_t> colours(const RenderJob& job) {
  return {job.colourRows.data(), job.colourRows.data() + job.pixelCount() * 4};
}

const std::vector<std::int32_t> kAllPercentages{0, 10, 20, 30, 40, 50, 55, 60, 80, 100};

TEST_F(RenderLinesTest, ReportsEveryStageAndDrawsTheLinesOverThePicture) {
  auto job = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  reported().clear();
  ASSERT_EQ(renderLines(*job, settings, 0, &recordProgress), 0);
  EXPECT_EQ(reported(), kAllPercentages);

  int dark = 0;
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    EXPECT_EQ(job->colourRows[i * 4 + 3], 103) << "byte 3 keeps the host's value";
    const std::uint8_t* pixel = &job->colourRows[i * 4];
    EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]);
    if (pixel[0] != 255) ++dark;
  }
  EXPECT_GT(dark, 100);
  // The paper is white away from the box.
  EXPECT_EQ(job->row(2)[4 * 2], 255);
}

TEST_F(RenderLinesTest, AFrameWithNothingHitRunsEveryStageToWhitePaper) {
  auto job = emptyJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  reported().clear();
  ASSERT_EQ(renderLines(*job, settings, 0, &recordProgress), 0);
  EXPECT_EQ(reported(), kAllPercentages);
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(job->colourRows[i * 4 + c], 255);
    EXPECT_EQ(job->colourRows[i * 4 + 3], 103);
  }
}

// Writes down what the stages hand over and when progress is reported, in one list.
struct EventLog : PipelineObserver {
  void edgesDetected(const ByteImage&) override { events.push_back("detected"); }
  void creasesSuppressed(const ByteImage&) override { events.push_back("suppressed"); }
  void edgesThinned(const ByteImage&) override { events.push_back("thinned"); }
  void chainsTraced(LineKind kind, const ChainSet& chains) override {
    events.push_back(std::string("chains ") + (kind == LineKind::silhouette ? "s" : "c"));
    chainCounts.push_back(chains.chainCount());
  }
  void strokesBuilt(LineKind kind, const StrokeSet& strokes) override {
    events.push_back(std::string("strokes ") + (kind == LineKind::silhouette ? "s" : "c"));
    curveCounts.push_back(strokes.curveCount());
  }
  void linesDrawn(const ByteImage& lineImage) override {
    events.push_back("lines");
    lines.assign(lineImage.pixels, lineImage.pixels + lineImage.byteCount());
    stride = lineImage.stride;
  }

  static std::vector<std::string>* current;
  std::vector<std::string> events;
  std::vector<std::int32_t> chainCounts;
  std::vector<std::int32_t> curveCounts;
  std::vector<std::uint8_t> lines;
  std::int32_t stride = 0;
};
std::vector<std::string>* EventLog::current = nullptr;

void logProgress(std::int32_t percent) { EventLog::current->push_back(std::to_string(percent)); }

TEST_F(RenderLinesTest, ObserverSeesEveryIntermediateResultInStageOrder) {
  auto job = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  EventLog log;
  EventLog::current = &log.events;
  ASSERT_EQ(renderLines(*job, settings, 0, &logProgress, &log), 0);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"0", "detected", "10", "suppressed", "thinned", "20",
                                      "chains s", "30", "strokes s", "40", "chains c", "50",
                                      "strokes c", "55", "60", "lines", "80", "100"}));
  ASSERT_EQ(log.chainCounts.size(), 2u);
  EXPECT_GT(log.chainCounts[0], 0);
  EXPECT_GT(log.chainCounts[1], 0);
  EXPECT_EQ(log.curveCounts, log.chainCounts) << "one curve per chain";
  // The line image is what replaced the picture's colours.
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(job->row(y)[4 * x + c],
                  log.lines[static_cast<std::size_t>(y * log.stride + 3 * x + c)]);
      }
    }
  }
}

// Keeps the edge map as crease suppression left it.
struct SuppressedMap : PipelineObserver {
  void creasesSuppressed(const ByteImage& edgeMap) override {
    bytes.assign(edgeMap.pixels, edgeMap.pixels + edgeMap.byteCount());
  }
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> suppressedWithRadius(float radius) {
  auto job = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  settings.creaseClearRadius = radius;
  SuppressedMap map;
  EXPECT_EQ(renderLines(*job, settings, 0, nullptr, &map), 0);
  return map.bytes;
}

TEST_F(RenderLinesTest, TheClearingRadiusIsTruncatedTowardZero) {
  const std::vector<std::uint8_t> five = suppressedWithRadius(5);
  EXPECT_EQ(suppressedWithRadius(5.9f), five);
  EXPECT_NE(suppressedWithRadius(6), five) << "the scene must show the radius";
  EXPECT_EQ(suppressedWithRadius(-5.9f), suppressedWithRadius(-5));
}

TEST_F(RenderLinesTest, EveryAllocationFailureFailsTheFrameAndKeepsThePicture) {
  auto job = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  // "Wiggle Lines" for the creases: both kinds draw differently.
  settings.creaseStyle = inkridge::settings_table::kWiggleLines;
  settings.creaseCells = styleAt(settings.creaseStyle)->defaultCells();
  const std::vector<std::uint8_t> picture = colours(*job);
  ASSERT_EQ(renderLines(*job, settings, 0.5f, nullptr), 0);
  const std::vector<std::uint8_t> drawn = colours(*job);
  ASSERT_NE(drawn, picture);

  std::int64_t failures = 0;
  const std::int64_t allocations = inktest::forEachAllocationFailure([&](std::int64_t failing) {
    std::memcpy(job->colourRows.data(), picture.data(), picture.size());
    reported().clear();
    const std::int32_t result = renderLines(*job, settings, 0.5f, &recordProgress);
    if (result == -1) {
      ++failures;
      EXPECT_EQ(colours(*job), picture) << "failing " << failing;
      EXPECT_LT(reported().size(), kAllPercentages.size()) << "failing " << failing;
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(colours(*job), drawn) << "failing " << failing;
    }
  });
  EXPECT_EQ(failures, allocations) << "every allocation of the frame is needed";
}

// An observer whose own work fails half-way through the frame.
struct FailingObserver : PipelineObserver {
  void strokesBuilt(LineKind kind, const StrokeSet&) override {
    if (kind == LineKind::crease) throw std::runtime_error("disk full");
  }
};

TEST_F(RenderLinesTest, AnyStandardExceptionFailsTheFrameAndReleasesEverything) {
  auto job = boxJob();
  const std::vector<std::uint8_t> picture = colours(*job);
  EffectSettings settings;
  fillDefaultSettings(settings);
  FailingObserver observer;
  reported().clear();
  EXPECT_EQ(renderLines(*job, settings, 0, &recordProgress, &observer), -1);
  EXPECT_EQ(reported(), (std::vector<std::int32_t>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(colours(*job), picture);
}

TEST_F(RenderLinesTest, AStyleIndexThatNamesNoStyleFailsTheFrame) {
  struct Case {
    std::int32_t silhouette;
    std::int32_t crease;
  };
  for (Case c :
       {Case{4, 0}, Case{-1, 0}, Case{0, 4}, Case{0, std::numeric_limits<std::int32_t>::min()}}) {
    auto job = boxJob();
    const std::vector<std::uint8_t> picture = colours(*job);
    EffectSettings settings;
    fillDefaultSettings(settings);
    settings.silhouetteStyle = c.silhouette;
    settings.creaseStyle = c.crease;
    EXPECT_EQ(renderLines(*job, settings, 0, nullptr), -1) << c.silhouette << " " << c.crease;
    EXPECT_EQ(colours(*job), picture);
  }
}

TEST_F(RenderLinesTest, CellsFewerThanTheStylesParametersFailTheFrame) {
  auto job = boxJob();
  const std::vector<std::uint8_t> picture = colours(*job);
  EffectSettings settings;
  fillDefaultSettings(settings);
  settings.creaseStyle = 1;  // "Ink Brush" has eight parameters; the cells are Pen's three
  EXPECT_EQ(renderLines(*job, settings, 0, nullptr), -1);
  settings.creaseCells.reset();
  settings.creaseStyle = 0;
  EXPECT_EQ(renderLines(*job, settings, 0, nullptr), -1);
  EXPECT_EQ(colours(*job), picture);
}

TEST_F(RenderLinesTest, SameStyleForBothKindsUsesEachKindsOwnCells) {
  auto thin = boxJob();
  auto wide = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  ASSERT_EQ(renderLines(*thin, settings, 0, nullptr), 0);
  settings.creaseCells[1].real = 3;  // a wide pen for the creases only
  ASSERT_EQ(renderLines(*wide, settings, 0, nullptr), 0);
  EXPECT_NE(colours(*thin), colours(*wide));
  // The silhouette at the box's top edge is far from the fold and unchanged.
  EXPECT_EQ(std::memcmp(thin->row(8), wide->row(8), kWidth * 4), 0);
}

TEST_F(RenderLinesTest, APictureBeyondTheByteImagesSizeFailsTheFrame) {
  auto job = emptyJob(65534, 1);
  const std::vector<std::uint8_t> picture = colours(*job);
  EffectSettings settings;
  fillDefaultSettings(settings);
  EXPECT_EQ(renderLines(*job, settings, 0, nullptr), -1);
  EXPECT_EQ(colours(*job), picture);
}

TEST_F(RenderLinesTest, NonFiniteTimeAndSettingsStillGiveADefinedFrame) {
  auto job = boxJob();
  EffectSettings settings;
  fillDefaultSettings(settings);
  settings.creaseStyle = inkridge::settings_table::kWiggleLines;
  settings.creaseCells = styleAt(settings.creaseStyle)->defaultCells();
  settings.creaseClearRadius = std::numeric_limits<float>::quiet_NaN();
  for (float time :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3e38f}) {
    auto first = boxJob();
    auto second = boxJob();
    EXPECT_EQ(renderLines(*first, settings, time, nullptr), 0) << time;
    EXPECT_EQ(renderLines(*second, settings, time, nullptr), 0) << time;
    EXPECT_EQ(colours(*first), colours(*second)) << time;
  }
}

}  // namespace
}  // namespace inkridge
