// The live preview: the plug-in's own picture of the frame on show, the newest request
// answered, and the stages recorded from the very settings and frame of the picture.
#include "studio/preview_renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "output/pipeline_dump.h"
#include "plugin/synthetic_source.h"
#include "render/effect_session.h"
#include "services/memory_service.h"
#include "services/message_service.h"
#include "settings_io/length_scaling.h"
#include "settings_io/settings_container.h"
#include "studio/stage_record.h"
#include "support/leak_check.h"

namespace {

using inkhost::Container;
using inkhost::Preview;
using namespace std::chrono_literals;

constexpr double kFps = 24;

// Frame 3 cannot be read, as a missing file of a sequence.
class SourceWithAGap : public inktest::SyntheticSource {
 public:
  SourceWithAGap() : SyntheticSource(64, 48) {}
  inkhost::FrameSamples frame(std::int32_t frame) const override {
    if (frame == 3) throw std::runtime_error("frame 3 is missing");
    return SyntheticSource::frame(frame);
  }
};

class PreviewRendererTest : public inktest::HostMemoryTest {
 protected:
  PreviewRendererTest() {
    inkhost::setMessageBoxesPrinted(false);
    plugin_.emplace(INKRIDGE_PLUGIN_PATH);
    inkhost::EffectSession defaults(*plugin_);
    settings_ = defaults.settings();
    // The pipeline's first run in this process sets up what it keeps for good (the styles'
    // table); that is no leak of a test's.
    inkhost::PipelineRecorder record;
    std::vector<std::uint8_t> rgba;
    inkhost::recordPipeline(settings_, 1, kFps, source_.frame(1), false, record, rgba);
  }

  // The picture `render` makes of the frame, through a session of its own.
  std::vector<std::uint8_t> rendered(std::int32_t frame, const Container& settings) {
    inkhost::EffectSession session(*plugin_);
    session.settings() = settings;
    std::vector<std::uint8_t> rgba;
    session.renderFrames(source_, {frame}, kFps, [&](std::int32_t, inkhost::FrameResult result) {
      rgba = std::move(result.picture.rgba);
    });
    return rgba;
  }

  Container withChainLength(std::int32_t length) const {
    inkhost::SettingsModel model = inkhost::readSettingsContainer(settings_);
    model.minChainLength = length;
    Container container;
    inkhost::writeSettingsContainer(model, container);
    return container;
  }

  std::optional<inkhost::PluginLibrary> plugin_;
  Container settings_;
  SourceWithAGap source_;
};

TEST_F(PreviewRendererTest, ShowsThePluginsPictureAndStagesThatExplainIt) {
  inkhost::PreviewRenderer previews(*plugin_, source_, {1, 2, 3}, kFps, settings_);
  const auto first = previews.await(1, 10s);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frame, 1);
  EXPECT_TRUE(first->error.empty()) << first->error;
  EXPECT_EQ(first->rgba, rendered(1, settings_));
  EXPECT_FALSE(first->jpeg.empty());

  inkhost::StageRecords stages(kFps);
  const auto record = stages.of(*first);
  EXPECT_EQ(record->generation, first->generation);
  EXPECT_EQ(record->width, 64);
  EXPECT_FALSE(record->record.silhouette.chainsJson.empty());
  EXPECT_EQ(stages.of(*first), record) << "kept for the same picture";

  const auto generation = previews.showFrame(2);
  ASSERT_TRUE(generation);
  const auto second = previews.await(*generation, 10s);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->frame, 2);
  EXPECT_EQ(second->rgba, rendered(2, settings_));
  EXPECT_NE(stages.of(*second), record);
}

// Settings tuned at half the frame's height are drawn as `render` draws them at its height.
TEST_F(PreviewRendererTest, LengthsMeantAtAReferenceHeightAreDrawnScaledToTheFrame) {
  inkhost::PreviewRenderer previews(*plugin_, source_, {1, 2, 3}, kFps, settings_, 24);
  const auto shown = previews.await(1, 10s);
  ASSERT_NE(shown, nullptr);
  const Container doubled = inkhost::scaleContainerLengths(settings_, 24, 48);
  EXPECT_EQ(shown->settings, doubled);
  EXPECT_EQ(shown->rgba, rendered(1, doubled));
  EXPECT_NE(shown->rgba, rendered(1, settings_));
}

TEST_F(PreviewRendererTest, TheNewestRequestIsTheOneShown) {
  inkhost::PreviewRenderer previews(*plugin_, source_, {1, 2, 3}, kFps, settings_);
  std::uint64_t last = 0;
  for (std::int32_t length = 1; length <= 30; ++length) {
    last = previews.showSettings(withChainLength(length));
  }
  const auto shown = previews.await(last, 10s);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->generation, last);
  EXPECT_EQ(shown->settings, withChainLength(30));
  EXPECT_EQ(shown->rgba, rendered(1, withChainLength(30)));
  EXPECT_EQ(previews.requested(), last);
}

TEST_F(PreviewRendererTest, FramesOutsideTheInputAndUnreadableFramesAreSaidSo) {
  inkhost::PreviewRenderer previews(*plugin_, source_, {1, 2, 3}, kFps, settings_);
  EXPECT_FALSE(previews.showFrame(4));
  const auto generation = previews.showFrame(3);
  ASSERT_TRUE(generation);
  const auto gap = previews.await(*generation, 10s);
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->error, "frame 3 is missing");
  EXPECT_TRUE(gap->rgba.empty());
  inkhost::StageRecords stages(kFps);
  EXPECT_THROW(stages.of(*gap), std::runtime_error);
  EXPECT_EQ(previews.await(*generation + 1, 10ms), nullptr) << "nothing newer was asked for";
}

// A frame that the effect fails shows as failed, and the next edit draws again; the effect's
// memory is all given back.
TEST_F(PreviewRendererTest, AFrameTheEffectFailsIsSaidSoAndTheNextOneIsDrawn) {
  inkhost::PreviewRenderer previews(*plugin_, source_, {1, 2, 3}, kFps, settings_);
  ASSERT_NE(previews.await(1, 10s), nullptr);
  inkhost::failAllAllocations();
  const auto failing = previews.await(previews.showSettings(withChainLength(7)), 10s);
  inkhost::failAllocation(0);
  ASSERT_NE(failing, nullptr);
  EXPECT_TRUE(failing->effectFailed);
  EXPECT_FALSE(failing->jpeg.empty()) << "the picture as rendered is still shown";
  EXPECT_THROW(inkhost::StageRecords(kFps).of(*failing), std::runtime_error);

  const auto drawn = previews.await(previews.showSettings(withChainLength(8)), 10s);
  ASSERT_NE(drawn, nullptr);
  EXPECT_FALSE(drawn->effectFailed);
  EXPECT_EQ(drawn->rgba, rendered(1, withChainLength(8)));
}

}  // namespace
