// Rendering with the plug-in as a 3D application does: the execute callback in every phase,
// the sample callback, the render job between them and the frame closing's pipeline run.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "abi/settings_table.h"
#include "frame/render_job.h"
#include "plugin_fixture.h"
#include "support/leak_check.h"
#include "support/pixel_samples.h"
#include "synthetic_source.h"

namespace inktest {
namespace {

using inkridge::RenderJob;
using inkridge::RenderPhase;
namespace id = inkridge::settings_id;
namespace table = inkridge::settings_table;

constexpr const char* kRedrawNotice =
    "Inkridge:\n To see the result, please minimize\n and maximize the window of the "
    "application.\n This is due to a bad redraw\n implementation in Cinema.";

const RenderJob* jobOf(inkhost::EffectSession& session) {
  return static_cast<const RenderJob*>(session.instance().data);
}

std::vector<std::int32_t> hitIds(inkhost::EffectSession& session) {
  const RenderJob* job = jobOf(session);
  return {job->hitId.data(), job->hitId.data() + job->pixelCount()};
}

using RenderTest = PluginTest;

TEST_F(RenderTest, EachRenderHasAJobOfThePicturesSize) {
  inkhost::EffectSession& session = newSession();
  EXPECT_EQ(session.openRender(8, 6), 0);
  ASSERT_NE(jobOf(session), nullptr);
  EXPECT_EQ(jobOf(session)->width, 8);
  EXPECT_EQ(jobOf(session)->height, 6) << "the host's size query answers one row less";
  EXPECT_EQ(session.closeRender(), 0);
  EXPECT_EQ(jobOf(session), nullptr);

  EXPECT_EQ(session.openRender(5, 4), 0);
  EXPECT_EQ(jobOf(session)->width, 5);
  EXPECT_EQ(jobOf(session)->height, 4);
  EXPECT_EQ(session.closeRender(), 0);
}

// Sizes whose arrays would wrap 32-bit byte counts, or that byte images cannot hold, are
// refused before any array is taken.
TEST_F(RenderTest, PicturesBeyondTheJobsLimitsAreRefused) {
  inkhost::EffectSession& session = newSession();
  struct Size {
    std::int32_t width;
    std::int32_t height;
  };
  for (const Size size : {Size{65534, 1}, Size{1, 65534}, Size{-1, 4}, Size{4, -1},
                          Size{40000, 40000}, Size{65533, 65533}}) {
    // Only the size queries look at the picture: no need for its pixels.
    session.picture().width = size.width;
    session.picture().height = size.height;
    const auto before = inkhost::memoryUsage();
    EXPECT_EQ(session.execute(RenderPhase::render, true), 1) << size.width << "x" << size.height;
    EXPECT_EQ(jobOf(session), nullptr);
    EXPECT_EQ(inkhost::memoryUsage().allocations, before.allocations)
        << "refused before allocating";
  }
  session.picture() = inkhost::Picture(65533, 1);
  EXPECT_EQ(session.execute(RenderPhase::render, true), 0) << "the largest side";
  EXPECT_EQ(session.closeRender(), 0);
}

TEST_F(RenderTest, WithoutAJobTheFrameFailsAndKeepsThePicture) {
  inkhost::EffectSession& session = newSession({.redrawNotice = true});
  session.picture() = inkhost::Picture(4, 3);
  std::fill(session.picture().rgba.begin(), session.picture().rgba.end(), 77);
  const std::vector<std::uint8_t> rendered = session.picture().rgba;

  EXPECT_EQ(session.execute(RenderPhase::pass, true, {}, 0, 1), 0);
  session.sample(1, 1, surfaceSample(3, 10, 0, 0, 1));
  EXPECT_EQ(session.execute(RenderPhase::frame, false), 1);
  EXPECT_EQ(session.picture().rgba, rendered);
  EXPECT_TRUE(inkhost::recordedMessageBoxes().empty());
}

// A frame closing whose render handle has no picture reads and writes nothing: it fails.
TEST_F(RenderTest, AFrameClosingWithoutAPictureFails) {
  inkhost::EffectSession& session = newSession();
  ASSERT_EQ(session.openRender(4, 3), 0);
  inkridge::ExecuteRecord record{};
  record.mode = static_cast<std::int32_t>(RenderPhase::frame);
  record.opening = 0;
  record.render = nullptr;
  EXPECT_EQ(plugin_->callbacks().execute(&session.instance(), &record), 1);
  EXPECT_EQ(session.closeRender(), 0);
}

TEST_F(RenderTest, SamplesStoreWhatTheRayHit) {
  inkhost::EffectSession& session = newSession();
  ASSERT_EQ(session.openRender(4, 3), 0);
  session.execute(RenderPhase::pass, true, {}, 0, 1);
  session.sample(1, 2, surfaceSample(7, 12.5f, 0.25f, 0.5f, 0.75f));

  const RenderJob& job = *jobOf(session);
  const std::size_t i = 2 * 4 + 1;
  EXPECT_EQ(job.hitId[i], 7);
  EXPECT_EQ(job.distance[i], 12.5f);
  EXPECT_EQ(job.normalX[i], 0.25f);
  EXPECT_EQ(job.normalY[i], 0.5f);
  EXPECT_EQ(job.normalZ[i], 0.75f);

  // A ray that hit nothing clears the id and leaves the rest as it was.
  session.sample(1, 2, inkhost::PixelSample{});
  EXPECT_EQ(job.hitId[i], -1);
  EXPECT_EQ(job.distance[i], 12.5f);
  EXPECT_EQ(job.normalZ[i], 0.75f);

  // Pixels outside the job are ignored.
  const std::vector<std::int32_t> before = hitIds(session);
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{0, -1},
                             std::pair{1 << 30, 1 << 30}}) {
    session.sample(x, y, surfaceSample(9, 1, 0, 0, 1));
  }
  EXPECT_EQ(hitIds(session), before);
  session.closeRender();
}

TEST_F(RenderTest, HitIdsAreResetAtTheOpeningOfTheLastPassOnly) {
  inkhost::EffectSession& session = newSession();
  ASSERT_EQ(session.openRender(3, 2), 0);
  session.execute(RenderPhase::pass, true, {}, 0, 1);  // a single pass is the last one
  EXPECT_EQ(hitIds(session), std::vector<std::int32_t>(6, -1));

  session.sample(0, 0, surfaceSample(5, 1, 0, 0, 1));
  session.execute(RenderPhase::pass, true, {}, 0, 3);
  session.execute(RenderPhase::pass, false, {}, 0, 3);
  session.execute(RenderPhase::pass, true, {}, 1, 3);
  session.execute(RenderPhase::pass, false, {}, 2, 3);
  EXPECT_EQ(hitIds(session)[0], 5);
  session.execute(RenderPhase::pass, true, {}, 2, 3);
  EXPECT_EQ(hitIds(session), std::vector<std::int32_t>(6, -1));
  session.closeRender();
}

TEST_F(RenderTest, OtherPhasesChangeNothing) {
  inkhost::EffectSession& session = newSession();
  ASSERT_EQ(session.openRender(3, 2), 0);
  session.execute(RenderPhase::pass, true, {}, 0, 1);
  session.sample(2, 1, surfaceSample(4, 1, 0, 0, 1));
  const std::vector<std::int32_t> ids = hitIds(session);
  const std::vector<std::uint8_t> picture = session.picture().rgba;
  const RenderJob* job = jobOf(session);

  EXPECT_EQ(session.execute(RenderPhase::frame, true), 0);
  EXPECT_EQ(session.execute(RenderPhase::pass, false, {}, 0, 1), 0);
  for (const std::int32_t mode : {0, 4, -1, 1000}) {
    EXPECT_EQ(session.execute(static_cast<RenderPhase>(mode), true), 0) << mode;
    EXPECT_EQ(session.execute(static_cast<RenderPhase>(mode), false), 0) << mode;
  }
  EXPECT_EQ(jobOf(session), job);
  EXPECT_EQ(hitIds(session), ids);
  EXPECT_EQ(session.picture().rgba, picture);
  session.closeRender();
}

TEST_F(RenderTest, AFrameBecomesALineDrawingAndKeepsItsAlpha) {
  const SyntheticSource source(64, 48);
  inkhost::EffectSession& session = newSession();
  const inkhost::FrameSamples frame = source.frame(0);
  ASSERT_EQ(session.openRender(64, 48), 0);
  const inkhost::FrameResult result = session.renderFrame(frame, {0, 25});
  session.closeRender();

  EXPECT_EQ(result.result, 0);
  bool anyDark = false;
  for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
    const std::uint8_t* pixel = &result.picture.rgba[i];
    EXPECT_EQ(pixel[3], frame.rgba[i + 3]) << "alpha of pixel " << i / 4;
    EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]) << "ink on paper at " << i / 4;
    anyDark = anyDark || pixel[0] < 128;
  }
  EXPECT_TRUE(anyDark) << "the boxes' outlines are drawn";

  const inkhost::StatusRecord status = inkhost::recordedStatus();
  EXPECT_EQ(status.progress, (std::vector<std::int32_t>{0, 10, 20, 30, 40, 50, 55, 60, 80, 100}));
  EXPECT_EQ(status.statusTexts, std::vector<std::string>(10, "Inkridge Postprocessing"));
  EXPECT_TRUE(inkhost::recordedMessageBoxes().empty()) << "no notice unless asked for";
}

TEST_F(RenderTest, TheRedrawNoticeFollowsEverySuccessfulFlaggedFrameOnce) {
  const SyntheticSource source(32, 24);
  inkhost::EffectSession& session = newSession({.redrawNotice = true});
  std::vector<std::int32_t> results;
  session.renderFrames(source, {0, 1}, 25, [&](std::int32_t, const inkhost::FrameResult& frame) {
    results.push_back(frame.result);
  });
  EXPECT_EQ(results, (std::vector<std::int32_t>{0, 0}));
  const auto notices = inkhost::recordedMessageBoxes();
  ASSERT_EQ(notices.size(), 2u);
  for (const auto& notice : notices) {
    EXPECT_EQ(notice.text, kRedrawNotice);
    EXPECT_EQ(notice.style, 48);
  }
}

// A line kind whose style index names no style cannot be drawn: the frame fails as a failed
// pipeline does.
TEST_F(RenderTest, AStyleIndexWithoutStyleFailsTheFrameAndKeepsThePicture) {
  const SyntheticSource source(16, 12);
  inkhost::EffectSession& session = newSession({.redrawNotice = true});
  session.settings().setInteger(id::creaseStyle, 99);
  const inkhost::FrameSamples frame = source.frame(0);
  ASSERT_EQ(session.openRender(16, 12), 0);
  const inkhost::FrameResult result = session.renderFrame(frame, {0, 25});
  session.closeRender();
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.picture.rgba, frame.rgba);
  EXPECT_TRUE(inkhost::recordedMessageBoxes().empty());
}

TEST_F(RenderTest, NewInstancesGetTheDefaults) {
  inkhost::EffectSession& session = newSession();
  EXPECT_EQ(session.defaultsResult(), 1);
  EXPECT_EQ(session.settings().real(id::depthThreshold), 10.0f);
  EXPECT_EQ(session.settings().integer(id::minChainLength), 5);
  const inkhost::Container* creases = session.settings().container(id::creaseParameters);
  ASSERT_NE(creases, nullptr);
  EXPECT_EQ(creases->integer(id::integerParameter(table::pen::kDepthToRadius)), 50);
}

// When the styles cannot be made, an instance still gets its plain settings, and frames fail
// instead of drawing with a style that is not there.
TEST_F(RenderTest, WithoutStylesFramesFailAndKeepThePicture) {
  loadPlugin();
  inkhost::failAllAllocations();
  inkhost::EffectSession& session = newSession();
  inkhost::failAllocation(0);
  EXPECT_EQ(session.defaultsResult(), 1);
  EXPECT_EQ(session.settings().real(id::fadeFar), 1000.0f);
  EXPECT_EQ(session.settings().container(id::silhouetteParameters), nullptr);

  const SyntheticSource source(16, 12);
  const inkhost::FrameSamples frame = source.frame(0);
  ASSERT_EQ(session.openRender(16, 12), 0);
  const inkhost::FrameResult result = session.renderFrame(frame, {0, 25});
  session.closeRender();
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.picture.rgba, frame.rgba);
}

TEST_F(RenderTest, EveryAllocationOfAFrameMayFail) {
  const SyntheticSource source(24, 16);
  const inkhost::FrameSamples frame = source.frame(0);
  inkhost::EffectSession& session = newSession({.redrawNotice = true});
  const std::int64_t made = forEachAllocationFailure([&](std::int64_t failing) {
    const auto before = inkhost::memoryUsage();
    const std::int64_t refusedBefore = inkhost::refusedAllocations();
    session.openRender(24, 16);
    const inkhost::FrameResult result = session.renderFrame(frame, {0, 25});
    session.closeRender();
    EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks) << "allocation " << failing;
    EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes) << "allocation " << failing;
    if (inkhost::refusedAllocations() == refusedBefore) return;  // the run that needed no failure
    EXPECT_EQ(result.result, 1) << "allocation " << failing;
    EXPECT_EQ(result.picture.rgba, frame.rgba) << "allocation " << failing;
  });
  EXPECT_GT(made, 8) << "the job's arrays, the settings, the cells and the pipeline's objects";
  const auto notices = inkhost::recordedMessageBoxes();
  EXPECT_EQ(notices.size(), 1u) << "only the run that refused nothing shows the notice";
}

// The frame time is frame / fps; a rate of 0 must not make it infinite. "Wiggle Lines" is the
// style whose lines move with the time.
TEST_F(RenderTest, ATimeWithDenominatorZeroIsTimeZero) {
  const SyntheticSource source(48, 32);
  inkhost::EffectSession& session = newSession();
  inkhost::Container wiggle;
  for (const table::StyleParameter& parameter : table::wiggle_lines::parameters) {
    if (parameter.isInteger) {
      wiggle.setInteger(table::parameterId(parameter),
                        static_cast<std::int32_t>(parameter.defaultValue));
    } else {
      wiggle.setReal(table::parameterId(parameter), static_cast<float>(parameter.defaultValue));
    }
  }
  session.settings().setInteger(id::silhouetteStyle, table::kWiggleLines);
  session.settings().setContainer(id::silhouetteParameters, wiggle);

  const inkhost::FrameSamples frame = source.frame(0);
  ASSERT_EQ(session.openRender(48, 32), 0);
  const auto atZero = session.renderFrame(frame, {0, 25});
  const auto withoutRate = session.renderFrame(frame, {5, 0});
  const auto atFive = session.renderFrame(frame, {5, 1});
  session.closeRender();
  EXPECT_EQ(withoutRate.result, 0);
  EXPECT_EQ(withoutRate.picture.rgba, atZero.picture.rgba);
  EXPECT_NE(atFive.picture.rgba, atZero.picture.rgba);
}

TEST_F(RenderTest, SessionsRenderInParallel) {
  const SyntheticSource source(40, 30);
  const std::vector<std::int32_t> frames{0, 1, 2, 3};
  auto render = [&](inkhost::EffectSession& session) {
    std::vector<std::vector<std::uint8_t>> pictures;
    session.renderFrames(source, frames, 25, [&](std::int32_t, const inkhost::FrameResult& frame) {
      EXPECT_EQ(frame.result, 0);
      pictures.push_back(frame.picture.rgba);
    });
    return pictures;
  };
  const auto expected = render(newSession());

  // Sessions are made on this thread; each worker then renders with its own.
  constexpr int kWorkers = 4;
  std::vector<inkhost::EffectSession*> workers;
  for (int w = 0; w < kWorkers; ++w) workers.push_back(&newSession());
  std::vector<std::vector<std::vector<std::uint8_t>>> results(kWorkers);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] { results[w] = render(*workers[w]); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(results[w], expected) << "worker " << w;
}

}  // namespace
}  // namespace inktest
