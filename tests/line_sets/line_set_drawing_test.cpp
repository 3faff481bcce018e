// Frames of the real test passes drawn in line sets through the plug-in, as a render's worker
// draws them, held to the frames the effect draws without sets.
#include "line_sets/line_set_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "line_sets/set_compositing.h"
#include "render/plugin_library.h"
#include "services/memory_service.h"
#include "support/plugin_frames.h"

namespace inkhost {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kStill = std::string(INKRIDGE_TESTDATA_DIR) + "/still_320x240_0001.exr";
const std::string kTurntable = std::string(INKRIDGE_TESTDATA_DIR) + "/turntable_320x240_0002.exr";
constexpr double kMetresToCentimetres = 100.0;

using inktest::DrawnFrame;

// The file's frame drawn as `render` draws it, in the settings' line sets if it has any.
DrawnFrame drawn(const SettingsModel& settings, const std::string& file = kStill) {
  DrawnFrame frame =
      inktest::PluginFrames(INKRIDGE_PLUGIN_PATH, settings, file, kMetresToCentimetres).draw();
  EXPECT_FALSE(frame.rendered.effectFailed);
  return frame;
}

LineSet setOf(const std::string& name, std::vector<std::int32_t> objects, InkColour colour = {}) {
  LineSet set;
  set.name = name;
  set.objects = std::move(objects);
  set.colour = colour;
  return set;
}

// The still's monkey (object 1) against everything else.
SettingsModel monkeyAndRest(InkColour monkey, InkColour rest) {
  SettingsModel settings;
  settings.lineSets = {setOf("monkey", {1}, monkey), setOf("rest", {2, 3, 4, 5}, rest)};
  return settings;
}

// Who owns each pixel's ink by the rule, for the frame that `drawn` drew in `settings`.
class Owners {
 public:
  Owners(const SettingsModel& settings, const FrameSamples& input)
      : drawing_(settings), surfaces_(drawing_.plan(), input.width, input.height) {
    surfaces_.keep(0, input.samples, input.rgba);
    ownership_.emplace(surfaces_, drawing_.reach());
  }
  InkGroup of(std::size_t pixel) const { return ownership_->ownerOf(pixel); }
  const InkGroupLook& look(std::size_t pixel) const { return drawing_.plan().groups()[of(pixel)]; }

 private:
  LineSetDrawing drawing_;
  FrameSurfaces surfaces_;
  std::optional<InkOwnership> ownership_;
};

std::uint8_t greyAt(const Bytes& rgba, std::size_t pixel) {
  return std::min({rgba[pixel * 4], rgba[pixel * 4 + 1], rgba[pixel * 4 + 2]});
}

// The pixel of `drawing` in ink of `colour`, with the drawing's alpha.
Bytes inkOf(const Bytes& drawing, std::size_t pixel, InkColour colour) {
  const std::uint8_t* p = drawing.data() + pixel * 4;
  return {tinted(p[0], colour.red), tinted(p[1], colour.green), tinted(p[2], colour.blue), p[3]};
}

Bytes pixelOf(const Bytes& rgba, std::size_t pixel) {
  return {rgba.begin() + static_cast<std::ptrdiff_t>(pixel * 4),
          rgba.begin() + static_cast<std::ptrdiff_t>(pixel * 4 + 4)};
}

TEST(LineSetDrawing, OneBlackSetOfEveryObjectDrawsTheFrameAsWithoutSets) {
  for (const std::string& file : {kStill, kTurntable}) {
    SettingsModel settings;
    settings.lineSets = {setOf("all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})};
    const DrawnFrame plain = drawn(SettingsModel{}, file);
    const DrawnFrame inSet = drawn(settings, file);
    EXPECT_EQ(inSet.rendered.rgba, plain.rendered.rgba) << file;
    EXPECT_FALSE(inSet.rendered.ink.empty());
  }
}

TEST(LineSetDrawing, SetsInTwoColoursShareTheDrawingWithoutSetsBetweenThem) {
  const InkColour red{200, 30, 20}, blue{20, 60, 190};
  const SettingsModel settings = monkeyAndRest(red, blue);
  const DrawnFrame plain = drawn(SettingsModel{});
  const DrawnFrame sets = drawn(settings);
  const Owners owners(settings, sets.input);
  const Bytes& picture = sets.rendered.rgba;
  ASSERT_EQ(picture.size(), plain.rendered.rgba.size());
  // As coverage, the sets' ink is the drawing without sets, pixel for pixel: none lost at the
  // border between them, none doubled.
  std::vector<std::uint8_t> coverage(picture.size() / 4, 0);
  std::size_t inkOfSet[2] = {0, 0};
  for (const InkPixel& ink : sets.rendered.ink) {
    coverage[ink.index] = ink.coverage;
    ASSERT_LT(ink.group, 2);
    ++inkOfSet[ink.group];
  }
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    ASSERT_EQ(coverage[i], 255 - greyAt(plain.rendered.rgba, i)) << "pixel " << i;
    // Each pixel in the colour of the set that owns it.
    ASSERT_EQ(pixelOf(picture, i), inkOf(plain.rendered.rgba, i, owners.look(i).colour))
        << "pixel " << i;
  }
  EXPECT_GT(inkOfSet[0], 500u);
  EXPECT_GT(inkOfSet[1], 500u);
}

// Whether every pixel within more than any ink reaches of `index` (the crease clearing radius,
// and one more) is a surface of the same `id` (object or material).
bool alone(const FrameSamples& input, std::uint32_t index, std::int32_t PixelSample::*id) {
  constexpr std::int32_t kAround = 6;
  const std::int32_t x = static_cast<std::int32_t>(index) % input.width;
  const std::int32_t y = static_cast<std::int32_t>(index) / input.width;
  const PixelSample& own = input.samples[index];
  for (std::int32_t dy = -kAround; dy <= kAround; ++dy) {
    for (std::int32_t dx = -kAround; dx <= kAround; ++dx) {
      const std::int32_t qx = std::clamp(x + dx, 0, input.width - 1);
      const std::int32_t qy = std::clamp(y + dy, 0, input.height - 1);
      const PixelSample& other = input.samples[static_cast<std::size_t>(qy) * input.width + qx];
      if (!other.hit || other.*id != own.*id) return false;
    }
  }
  return own.hit;
}

bool besideBackground(const FrameSamples& input, std::uint32_t index) {
  const std::int32_t x = static_cast<std::int32_t>(index) % input.width;
  const std::int32_t y = static_cast<std::int32_t>(index) / input.width;
  bool beside = false;
  for (std::int32_t qy = std::max(y - 1, 0); qy <= std::min(y + 1, input.height - 1); ++qy) {
    for (std::int32_t qx = std::max(x - 1, 0); qx <= std::min(x + 1, input.width - 1); ++qx) {
      beside = beside || !input.samples[static_cast<std::size_t>(qy) * input.width + qx].hit;
    }
  }
  return input.samples[index].hit && beside;
}

// Away from other objects by more than any ink reaches, whatever the rule says at borders,
// a pixel's ink is its own object's set's.
TEST(LineSetDrawing, InkAmongOneObjectsPixelsIsThatObjectsSets) {
  const InkColour red{255, 0, 0}, blue{0, 0, 255};
  const DrawnFrame sets = drawn(monkeyAndRest(red, blue));
  std::size_t checked = 0;
  for (const InkPixel& ink : sets.rendered.ink) {
    if (!alone(sets.input, ink.index, &PixelSample::objectId)) continue;
    ++checked;
    const std::int32_t object = sets.input.samples[ink.index].objectId;
    const std::uint8_t* pixel = sets.rendered.rgba.data() + std::size_t{ink.index} * 4;
    // Red ink leaves red at 255, blue ink blue.
    EXPECT_EQ(object == 1 ? pixel[0] : pixel[2], 255) << "object " << object;
    EXPECT_EQ(ink.group, object == 1 ? 0 : 1);
  }
  EXPECT_GT(checked, 100u);
}

// The small Blender frame's two materials, Clay (1) and Steel (2), from the material pass
// index and from the Cryptomatte material layer.
TEST(LineSetDrawing, SetsOfMaterialsTakeTheInkOfTheirMaterialsPixels) {
  SettingsModel settings;
  LineSet clay = setOf("clay", {}, {200, 30, 20});
  clay.materials = {1};
  LineSet steel = setOf("steel", {}, {20, 60, 190});
  steel.materials = {2};
  settings.lineSets = {clay, steel};
  for (const char* name : {"pass_index_64x48_0001.exr", "cryptomatte_64x48_0001.exr"}) {
    const std::string file = std::string(INKRIDGE_TESTDATA_DIR) + "/" + name;
    const DrawnFrame plain = drawn(SettingsModel{}, file);
    const DrawnFrame sets = drawn(settings, file);
    const Owners owners(settings, sets.input);
    std::size_t inkOfSet[2] = {0, 0};
    std::size_t onOutlines = 0;
    for (const InkPixel& ink : sets.rendered.ink) {
      ASSERT_LT(ink.group, 2) << name;
      ++inkOfSet[ink.group];
      // A surface pixel beside background carries its own outline: its ink is its material's.
      if (besideBackground(sets.input, ink.index)) {
        EXPECT_EQ(ink.group, sets.input.samples[ink.index].materialId - 1) << name;
        ++onOutlines;
      }
    }
    EXPECT_GT(onOutlines, 20u) << name;
    for (std::size_t i = 0; i < sets.rendered.rgba.size() / 4; ++i) {
      ASSERT_EQ(pixelOf(sets.rendered.rgba, i),
                inkOf(plain.rendered.rgba, i, owners.look(i).colour))
          << name << " pixel " << i;
    }
    EXPECT_GT(inkOfSet[0], 20u) << name;
    EXPECT_GT(inkOfSet[1], 20u) << name;
  }
}

TEST(LineSetDrawing, AnInvisibleSetLeavesNoInkOnItsPixelsAndChangesNothingElse) {
  SettingsModel settings = monkeyAndRest({}, {});
  settings.lineSets[0].visible = false;
  const DrawnFrame plain = drawn(SettingsModel{});
  const DrawnFrame sets = drawn(settings);
  const Owners owners(settings, sets.input);
  std::size_t hidden = 0;
  for (std::size_t i = 0; i < sets.rendered.rgba.size() / 4; ++i) {
    if (owners.of(i) == 0) {
      const Bytes paper = {255, 255, 255, plain.rendered.rgba[i * 4 + 3]};
      ASSERT_EQ(pixelOf(sets.rendered.rgba, i), paper) << "pixel " << i;
      hidden += greyAt(plain.rendered.rgba, i) < 255;
    } else {
      ASSERT_EQ(pixelOf(sets.rendered.rgba, i), pixelOf(plain.rendered.rgba, i)) << "pixel " << i;
    }
  }
  EXPECT_GT(hidden, 500u);
  for (const InkPixel& ink : sets.rendered.ink) EXPECT_NE(ink.group, 0);
}

TEST(LineSetDrawing, SetsInOtherStylesKeepTheirStylesDrawingOnTheirPixels) {
  // The monkey in ink brush and pencil, the cube and the torus as the top level, in green,
  // and the rest in no set: three pairs of styles, two of them the same.
  SettingsModel settings;
  LineSet monkey = setOf("monkey", {1}, {});
  monkey.silhouette = LineKindSettings::defaultsOf(1);
  monkey.crease = LineKindSettings::defaultsOf(3);
  settings.lineSets = {monkey, setOf("boxes", {2, 3}, {30, 160, 40})};
  SettingsModel monkeysStyles;
  monkeysStyles.silhouette = *monkey.silhouette;
  monkeysStyles.crease = *monkey.crease;
  const Bytes styleDrawings[] = {drawn(monkeysStyles).rendered.rgba,
                                 drawn(SettingsModel{}).rendered.rgba};
  const DrawnFrame sets = drawn(settings);
  const Owners owners(settings, sets.input);
  std::size_t inked[3] = {0, 0, 0};
  for (std::size_t i = 0; i < sets.rendered.rgba.size() / 4; ++i) {
    const InkGroup owner = owners.of(i);
    const Bytes& drawing = styleDrawings[owner == 0 ? 0 : 1];
    ASSERT_EQ(pixelOf(sets.rendered.rgba, i), inkOf(drawing, i, owners.look(i).colour))
        << "pixel " << i << " of group " << int{owner};
    inked[owner] += greyAt(drawing, i) < 255;
  }
  for (const std::size_t count : inked) EXPECT_GT(count, 300u);
  EXPECT_NE(styleDrawings[0], styleDrawings[1]);
}

TEST(LineSetDrawing, AFrameThatAnyRunFailsKeepsItsPictureAsRendered) {
  SettingsModel settings = monkeyAndRest({}, {200, 0, 0});
  settings.lineSets[0].silhouette = LineKindSettings::defaultsOf(2);
  const LineSetDrawing drawing(settings);
  const PluginLibrary plugin(INKRIDGE_PLUGIN_PATH);
  const FrameSamples still =
      GBufferSequenceSource(FramePattern(kStill), {1}, kMetresToCentimetres).frame(1);
  // How many allocations the first run takes.
  std::int64_t firstRun = 0;
  {
    inktest::LoadedFrameSession loaded(plugin, still);
    loaded.session().settings() = drawing.plan().runSettings().front();
    const std::int64_t before = memoryUsage().allocations;
    ASSERT_EQ(loaded.session().execute(inkridge::RenderPhase::frame, false), 0);
    firstRun = memoryUsage().allocations - before;
  }
  for (const std::int64_t failing : {std::int64_t{1}, firstRun + 1}) {
    inktest::LoadedFrameSession loaded(plugin, still);
    const std::unique_ptr<SampleKeeper> kept = drawing.keeperFor(still.width, still.height);
    kept->keep(0, still.samples, still.rgba);
    RenderedFrame rendered;
    failAllocation(failing);
    EXPECT_NE(drawing.draw(loaded.session(), {}, *kept, rendered), 0) << "allocation " << failing;
    failAllocation(0);
    EXPECT_EQ(rendered.rgba, still.rgba) << "allocation " << failing;
  }
}

}  // namespace
}  // namespace inkhost
