// Frames handed to the effect band by band, as the render driver streams them from a source:
// the same drawing as from the whole frame, also from bands handed over in any order on
// several threads at once, the host's copy of what it keeps, and a frame that ends short or
// has a row twice refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "plugin_fixture.h"
#include "render/plugin_renderer.h"
#include "synthetic_source.h"

namespace inktest {
namespace {

enum class Delivery {
  topToBottom,
  sideBySide,  // bottom to top, four threads at once
  firstBandTwice,
};

// The synthetic frames in bands of `bandRows`, without the last `missingRows` rows.
class BandedSource : public SyntheticSource {
 public:
  BandedSource(std::int32_t width, std::int32_t height, std::int32_t bandRows,
               std::int32_t missingRows = 0, Delivery delivery = Delivery::topToBottom)
      : SyntheticSource(width, height),
        bandRows_(bandRows),
        missingRows_(missingRows),
        delivery_(delivery) {}

  void streamFrame(std::int32_t frame, inkhost::FrameRows& rows) const override {
    inkhost::FrameSamples whole = this->frame(frame);
    const std::size_t width = static_cast<std::size_t>(whole.width);
    std::vector<std::int32_t> firstRows;
    for (std::int32_t y = 0; y < whole.height - missingRows_; y += bandRows_)
      firstRows.push_back(y);
    const auto hand = [&](std::int32_t y) {
      const auto count =
          static_cast<std::size_t>(std::min(bandRows_, whole.height - missingRows_ - y));
      rows.rows(y, std::span(whole.samples).subspan(y * width, count * width),
                std::span(whole.rgba).subspan(y * width * 4, count * width * 4));
    };
    if (delivery_ == Delivery::firstBandTwice) firstRows.push_back(0);
    if (delivery_ != Delivery::sideBySide) {
      for (std::int32_t y : firstRows) hand(y);
      return;
    }
    EXPECT_TRUE(rows.takesBandsInAnyOrder());
    constexpr std::size_t kThreads = 4;
    std::vector<std::exception_ptr> errors(kThreads);
    {
      std::vector<std::jthread> threads;
      for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
          try {
            for (std::size_t i = t; i < firstRows.size(); i += kThreads)
              hand(firstRows[firstRows.size() - 1 - i]);
          } catch (...) {
            errors[t] = std::current_exception();
          }
        });
      }
    }
    for (const std::exception_ptr& error : errors) {
      if (error) std::rethrow_exception(error);
    }
  }

 private:
  std::int32_t bandRows_;
  std::int32_t missingRows_;
  Delivery delivery_;
};

using StreamedFrameTest = PluginTest;

TEST_F(StreamedFrameTest, BandsDrawWhatTheWholeFrameDraws) {
  constexpr std::int32_t kWidth = 64, kHeight = 48, kFrame = 3;
  constexpr float kFps = 25;
  inkhost::EffectSession& whole = newSession();
  const inkhost::Container settings = whole.settings();
  const BandedSource source(kWidth, kHeight, 5);
  const inkhost::FrameSamples frame = source.frame(kFrame);
  ASSERT_EQ(whole.openRender(kWidth, kHeight), 0);
  const inkhost::FrameResult expected = whole.renderFrame(frame, {kFrame, kFps});
  whole.closeRender();

  const inkhost::PluginRendererFactory factory(pluginCopy(), settings, kFps);
  const auto renderer = factory.factory()({});
  renderer->open(kWidth, kHeight);
  inkhost::FrameSamples kept;
  const inkhost::RenderedFrame streamed =
      renderer->render(source, kFrame, inkhost::KeptInput{true, true}, kept);
  EXPECT_FALSE(streamed.effectFailed);
  EXPECT_EQ(streamed.rgba, expected.picture.rgba);
  EXPECT_EQ(kept.rgba, frame.rgba);
  ASSERT_EQ(kept.samples.size(), frame.samples.size());
  for (std::size_t i = 0; i < frame.samples.size(); ++i) {
    EXPECT_EQ(kept.samples[i].objectId, frame.samples[i].objectId) << i;
    EXPECT_EQ(kept.samples[i].distance, frame.samples[i].distance) << i;
  }

  // Bands in any order, four at once: the same drawing and the same copy.
  const BandedSource sideBySide(kWidth, kHeight, 3, 0, Delivery::sideBySide);
  inkhost::FrameSamples keptSideBySide;
  const inkhost::RenderedFrame scattered =
      renderer->render(sideBySide, kFrame, inkhost::KeptInput{true, true}, keptSideBySide);
  EXPECT_EQ(scattered.rgba, expected.picture.rgba);
  EXPECT_EQ(keptSideBySide.rgba, frame.rgba);
  ASSERT_EQ(keptSideBySide.samples.size(), frame.samples.size());
  for (std::size_t i = 0; i < frame.samples.size(); ++i)
    EXPECT_EQ(keptSideBySide.samples[i].distance, frame.samples[i].distance) << i;

  // Nothing kept: the host holds no copy.
  const inkhost::RenderedFrame again = renderer->render(source, kFrame, {}, kept);
  EXPECT_EQ(again.rgba, expected.picture.rgba);
  EXPECT_TRUE(kept.rgba.empty());
  EXPECT_TRUE(kept.samples.empty());

  const BandedSource shortFrame(kWidth, kHeight, 5, 2);
  try {
    renderer->render(shortFrame, 4, {}, kept);
    ADD_FAILURE() << "a frame two rows short was rendered";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "frame 4 does not have the render's size");
  }
  const BandedSource rowTwice(kWidth, kHeight, 5, 0, Delivery::firstBandTwice);
  try {
    renderer->render(rowTwice, 5, {}, kept);
    ADD_FAILURE() << "a frame with a band twice was rendered";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "frame 5 does not have the render's size");
  }
  renderer->close();
}

}  // namespace
}  // namespace inktest
