// The settings panel and the style parameter dialog as the host uses them: the panel comes from
// the plug-in's create-dialog callback, shows in the host's settings window, and every edit
// lands in the effect instance's settings container.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/settings_table.h"
#include "plugin_fixture.h"
#include "services/dialog_service.h"
#include "services/host_dialog.h"
#include "services/settings_window.h"
#include "support/leak_check.h"
#include "support/scripted_front_end.h"
#include "synthetic_source.h"

namespace inktest {
namespace {

using inkhost::Container;
using inkhost::DialogView;
using inkhost::Gadget;
using inkhost::GadgetType;
using inkhost::RealDisplay;
using inkhost::ValueType;

using inkridge::kRadiansPerDegree;
namespace id = inkridge::settings_id;
namespace pen = inkridge::settings_table::pen;

// Ids in a parameter sub-container. Every style's first parameter is "Supersampling".
constexpr std::int32_t kSupersamplingId = id::integerParameter(pen::kSupersampling);
constexpr std::int32_t kPenRadiusId = id::realParameter(pen::kRadius);
constexpr std::int32_t kPenDepthToRadiusId = id::integerParameter(pen::kDepthToRadius);
// The range given to the style popups, from minus this to plus this. It lets through numbers such
// as -1 or 7, so it is up to the effect to refuse those that name no style.
constexpr std::int32_t kPopupLimit = 2147483647;

// Each test starts with a session that has its default settings, and with a scripted front end in
// place of a user. A script queued with then() acts on the next parameter dialog, so it has to be
// queued before the press that opens the dialog. A dialog without a script closes without
// accepting.
class SettingsPanel : public PluginTest {
 protected:
  void SetUp() override {
    // First, because it resets the host's services and counts the host objects before the session
    // makes its own.
    PluginTest::SetUp();
    session_ = &newSession();
  }

  void TearDown() override {
    // The panel goes before the base class unloads the plug-in that made it. A dialog failure
    // still armed by the test is then called off, so that it cannot reach the next test.
    window_.closePanel();
    inkhost::failDialogOperation(0);
    EXPECT_EQ(inkhost::liveDialogs(), 0u);
    PluginTest::TearDown();
  }

  Container& settings() { return session_->settings(); }
  // The sub-container has to exist. Tests that erased it ask settings().container() first, which
  // answers null.
  Container& parameters(std::int32_t id) { return *settings().container(id); }

  // For tests in which the panel must open; those that expect a failure call the window
  // themselves. The panel belongs to the window, and the reference holds until closePanel. The
  // checks are expectations because gtest's fatal assertions need a function that returns void.
  DialogView& openPanel() {
    EXPECT_TRUE(window_.openPanel(plugin_->callbacks(), &settings()));
    EXPECT_NE(window_.panel(), nullptr);
    return *window_.panel();
  }
  // The host's side of the panel, for what no user can do.
  inkhost::HostDialog& hostPanel() { return *dynamic_cast<inkhost::HostDialog*>(window_.panel()); }

  inkhost::EffectSession* session_ = nullptr;
  inkhost::ScriptedFrontEnd frontEnd_;
  // Declared after the front end it refers to: members are destroyed in reverse order, so it goes
  // first. The window, declared last, goes before both.
  inkhost::ScopedDialogFrontEnd installed_{frontEnd_};
  inkhost::SettingsWindow window_;
};

// Written out as numbers instead of read from the settings table, so that a changed default there
// makes a test fail. The id depends on the value's type as well as on the parameter.
Container inkBrushDefaults() {
  using namespace inkridge::settings_table::ink_brush;
  Container expected;
  expected.setInteger(id::integerParameter(kSupersampling), 2);
  expected.setInteger(id::integerParameter(kNumberOfHairs), 3);
  expected.setReal(id::realParameter(kDistanceOfHairs), 1.0f);
  expected.setReal(id::realParameter(kRadiusOfHairs), 0.7f);
  expected.setInteger(id::integerParameter(kIrregularityOfDistance), 10);
  expected.setInteger(id::integerParameter(kIrregularityOfRadius), 10);
  expected.setInteger(id::integerParameter(kDepthToHairDistance), 50);
  expected.setInteger(id::integerParameter(kFadeOut), 50);
  return expected;
}

void expectRealField(const Gadget& field, float value, RealDisplay display, float minimum,
                     float maximum, float step) {
  SCOPED_TRACE("gadget " + std::to_string(field.id));
  EXPECT_EQ(field.type, GadgetType::numberField);
  // Fatal, since the value below means nothing if the field holds another type. It ends only this
  // helper; the calling test goes on.
  ASSERT_EQ(field.valueType, ValueType::real);
  EXPECT_EQ(field.real, value);
  EXPECT_EQ(field.display, display);
  EXPECT_EQ(field.minimum, minimum);
  EXPECT_EQ(field.maximum, maximum);
  EXPECT_EQ(field.step, step);
}

// The limits are doubles because these hold the popups' 2147483647 exactly, while a float would
// round it to 2147483648. Integer gadgets all step by 1.
void expectIntegerGadget(const Gadget& gadget, std::int32_t value, double minimum, double maximum) {
  SCOPED_TRACE("gadget " + std::to_string(gadget.id));
  ASSERT_EQ(gadget.valueType, ValueType::integer);
  EXPECT_EQ(gadget.integer, value);
  EXPECT_EQ(gadget.minimum, minimum);
  EXPECT_EQ(gadget.maximum, maximum);
  EXPECT_EQ(gadget.step, 1);
}

TEST_F(SettingsPanel, ShowsEverySettingWithItsLimits) {
  DialogView& panel = openPanel();
  const float oneDegree = static_cast<float>(kRadiansPerDegree);
  expectRealField(*panel.gadget(10002), 10.0f, RealDisplay::distance, 1e-10f, 9e18f, 1.0f);
  // Angles are kept in radians and shown in degrees: 20 degrees are 0.34906584 as a float. The
  // smallest value and the step are one degree, and the largest is 9e18 degrees, each converted to
  // radians.
  expectRealField(*panel.gadget(10003), 0.34906584f, RealDisplay::degrees, oneDegree,
                  static_cast<float>(9e18 * kRadiansPerDegree), oneDegree);
  // Not compared exactly, because the way through a float in radians does not give back precisely
  // 20.
  EXPECT_NEAR(inkhost::shownReal(*panel.gadget(10003)), 20.0, 1e-5);
  expectRealField(*panel.gadget(10008), 10.0f, RealDisplay::distance, 1e-10f, 9e18f, 1.0f);
  expectRealField(*panel.gadget(10009), 1000.0f, RealDisplay::distance, 1e-10f, 9e18f, 1.0f);
  expectRealField(*panel.gadget(10004), 5.0f, RealDisplay::plain, 1.0f, 10.0f, 1.0f);
  EXPECT_FALSE(panel.gadget(10005)->yesNo);
  expectIntegerGadget(*panel.gadget(10007), 5, 1, 50);
  expectRealField(*panel.gadget(10006), 1.0f, RealDisplay::plain, 0.01f, 1000.0f, 1.0f);
  for (std::int32_t popup : {10011, 10015}) {
    expectIntegerGadget(*panel.gadget(popup), 0, -kPopupLimit, kPopupLimit);
    std::vector<std::string> names;
    for (const inkhost::PopupEntry& entry : panel.gadget(popup)->entries) {
      // The names gathered so far give the expected index, so the entries must be numbered 0, 1,
      // 2, 3 in the order they are listed.
      EXPECT_EQ(entry.index, static_cast<std::int32_t>(names.size()));
      names.push_back(entry.text);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Pen", "Ink Brush", "Wiggle Lines", "Pencil"}));
  }
}

TEST_F(SettingsPanel, EditsLandInTheSettingsContainerAtOnce) {
  DialogView& panel = openPanel();
  struct RealEdit {
    std::int32_t gadget;
    double entered;
    std::int32_t setting;
    float stored;
  };
  // What the user enters and what is stored differ only for the angle: 45 degrees become about
  // 0.785 radians.
  const RealEdit edits[] = {
      {10002, 25, id::depthThreshold, 25.0f},
      {10003, 45, id::creaseAngle, static_cast<float>(45 * kRadiansPerDegree)},
      {10008, 2, id::fadeNear, 2.0f},
      {10009, 500, id::fadeFar, 500.0f},
      {10004, 7, id::creaseClearRadius, 7.0f},
      {10006, 0.5, id::fitTolerance, 0.5f},
  };
  for (const RealEdit& edit : edits) {
    EXPECT_TRUE(panel.enterReal(edit.gadget, edit.entered)) << edit.gadget;
    // Read right after the edit: the panel has no accept step, unlike the parameter dialog.
    EXPECT_EQ(settings().real(edit.setting), edit.stored) << edit.setting;
  }
  EXPECT_TRUE(panel.enterYesNo(10005, true));
  EXPECT_TRUE(settings().yesNo(id::idChangeIsCrease));
  EXPECT_TRUE(panel.enterInteger(10007, 12));
  EXPECT_EQ(settings().integer(id::minChainLength), 12);
}

TEST_F(SettingsPanel, ChoosingTheStoredStyleAgainKeepsItsParameters) {
  DialogView& panel = openPanel();
  // Differs from the default radius of 0.7, so parameters filled in anew would show in the
  // comparison.
  parameters(id::silhouetteParameters).setReal(kPenRadiusId, 3.5f);
  const Container before = parameters(id::silhouetteParameters);
  EXPECT_TRUE(panel.choose(10011, 0));
  EXPECT_EQ(settings().integer(id::silhouetteStyle), 0);
  EXPECT_TRUE(parameters(id::silhouetteParameters) == before);
}

TEST_F(SettingsPanel, AnotherStyleStartsFromItsDefaults) {
  DialogView& panel = openPanel();
  // A copy, not a reference, so that it still holds the old values after the change of style.
  const Container creases = parameters(id::creaseParameters);
  EXPECT_TRUE(panel.choose(10011, 1));
  EXPECT_EQ(settings().integer(id::silhouetteStyle), 1);
  EXPECT_TRUE(parameters(id::silhouetteParameters) == inkBrushDefaults());
  EXPECT_EQ(settings().integer(id::creaseStyle), 0);
  EXPECT_TRUE(parameters(id::creaseParameters) == creases) << "the other line kind is left alone";
}

TEST_F(SettingsPanel, CopiesAreIndependentAndShowAtOnce) {
  DialogView& panel = openPanel();
  ASSERT_TRUE(panel.choose(10011, 3));
  parameters(id::silhouetteParameters).setInteger(kSupersamplingId, 4);
  // Gadget 10012 copies style and parameters from the silhouettes to the creases, and 10013 below
  // copies them the other way. The popup of the receiving line kind has to follow without the
  // panel being opened again.
  EXPECT_TRUE(panel.press(10012));
  EXPECT_EQ(settings().integer(id::creaseStyle), 3);
  EXPECT_EQ(panel.gadget(10015)->integer, 3);
  EXPECT_TRUE(parameters(id::creaseParameters) == parameters(id::silhouetteParameters));

  // Edits the silhouettes after the copy. If both line kinds shared one container, the creases
  // would turn to 1 as well.
  frontEnd_.then([](DialogView& dialog) {
    EXPECT_TRUE(dialog.enterInteger(4000, 1));
    EXPECT_TRUE(dialog.press(inkridge::kAcceptCommand));
  });
  EXPECT_TRUE(panel.press(10010));
  EXPECT_EQ(parameters(id::silhouetteParameters).integer(kSupersamplingId), 1);
  EXPECT_EQ(parameters(id::creaseParameters).integer(kSupersamplingId), 4)
      << "the copy did not follow the edit";

  EXPECT_TRUE(panel.choose(10015, 2));
  EXPECT_TRUE(panel.press(10013));
  EXPECT_EQ(settings().integer(id::silhouetteStyle), 2);
  EXPECT_EQ(panel.gadget(10011)->integer, 2);
  EXPECT_TRUE(parameters(id::silhouetteParameters) == parameters(id::creaseParameters));
}

TEST_F(SettingsPanel, PenParametersShowAsThreeBoundRows) {
  DialogView& panel = openPanel();
  // The script only closes the dialog; what it showed stays on record in shown() and is examined
  // afterwards.
  frontEnd_.then([](DialogView& dialog) { dialog.press(inkridge::kCancelCommand); });
  EXPECT_TRUE(panel.press(10010));
  ASSERT_EQ(frontEnd_.shown().size(), 1u);
  const auto& shown = frontEnd_.shown()[0];
  EXPECT_EQ(shown.title, "Silhouette: Pen");

  std::vector<std::string> labels;
  std::vector<const Gadget*> fields;
  // Labels and fields are gathered separately, each in the order of the layout, so the same
  // position in both lists is the same row.
  for (const Gadget& gadget : shown.gadgets) {
    if (gadget.type == GadgetType::label) labels.push_back(gadget.text);
    if (gadget.type == GadgetType::numberField) fields.push_back(&gadget);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Supersampling", "Radius", "Depth->Radius"}));
  ASSERT_EQ(fields.size(), 3u);
  // Field ids count up from 4000 by row, whatever the ids of the parameters they stand for.
  EXPECT_EQ(fields[0]->id, 4000);
  expectIntegerGadget(*fields[0], 2, 1, 4);
  EXPECT_EQ(fields[1]->id, 4001);
  expectRealField(*fields[1], 0.7f, RealDisplay::plain, 0.0f, 100.0f, 1.0f);
  EXPECT_EQ(fields[2]->id, 4002);
  expectIntegerGadget(*fields[2], 50, 0, 100);
  // The rows lie in a group of two columns, a label and its field side by side.
  EXPECT_EQ(shown.gadgets[0].type, GadgetType::group);
  EXPECT_EQ(shown.gadgets[0].columns, 2);
  EXPECT_EQ(shown.gadgets.back().id, inkridge::kCancelCommand);
}

TEST_F(SettingsPanel, AcceptStoresTheShownValuesAndCancelStoresNothing) {
  DialogView& panel = openPanel();
  Container& silhouettes = parameters(id::silhouetteParameters);
  // Erased before the copy is taken, so the comparison after Cancel also shows that the missing
  // radius was not added.
  silhouettes.values.erase(kPenRadiusId);
  const Container before = silhouettes;
  frontEnd_.then([](DialogView& dialog) {
    EXPECT_EQ(dialog.gadget(4001)->real, 0.0f) << "an absent value shows as 0";
    dialog.enterInteger(4000, 3);
    dialog.enterReal(4001, 2.5);
    dialog.press(inkridge::kCancelCommand);
  });
  EXPECT_TRUE(panel.press(10010));
  EXPECT_TRUE(parameters(id::silhouetteParameters) == before);

  // Accepts without an edit. All three shown values are stored, so the radius that was missing now
  // exists as 0.
  frontEnd_.then([](DialogView& dialog) { dialog.press(inkridge::kAcceptCommand); });
  EXPECT_TRUE(panel.press(10010));
  EXPECT_EQ(parameters(id::silhouetteParameters).integer(kSupersamplingId), 2);
  ASSERT_TRUE(parameters(id::silhouetteParameters).has(kPenRadiusId)) << "the shown 0 is stored";
  // The second argument is the answer for an absent value: -1 would tell a missing radius from a
  // stored 0.
  EXPECT_EQ(parameters(id::silhouetteParameters).real(kPenRadiusId, -1), 0.0f);
  EXPECT_EQ(parameters(id::silhouetteParameters).integer(kPenDepthToRadiusId), 50);

  frontEnd_.then([](DialogView& dialog) {
    dialog.enterInteger(4000, 9);  // kept within 1 to 4
    dialog.enterReal(4001, 2.5);
    dialog.press(inkridge::kAcceptCommand);
  });
  EXPECT_TRUE(panel.press(10010));
  EXPECT_EQ(parameters(id::silhouetteParameters).integer(kSupersamplingId), 4);
  EXPECT_EQ(parameters(id::silhouetteParameters).real(kPenRadiusId), 2.5f);
}

TEST_F(SettingsPanel, TitlesNameTheLineKindAndItsStyle) {
  DialogView& panel = openPanel();
  ASSERT_TRUE(panel.choose(10011, 1));
  ASSERT_TRUE(panel.choose(10015, 2));
  // No script is queued for these two dialogs. They close by themselves and are still recorded
  // with their titles.
  EXPECT_TRUE(panel.press(10010));
  EXPECT_TRUE(panel.press(10014));
  ASSERT_EQ(frontEnd_.shown().size(), 2u);
  EXPECT_EQ(frontEnd_.shown()[0].title, "Silhouette: Ink Brush");
  EXPECT_EQ(frontEnd_.shown()[1].title, "Crease: Wiggle Lines");
}

TEST_F(SettingsPanel, AbsentSettingsShowAsZeroAndEditAsPen) {
  // Erased before the panel opens, because it takes its values from the settings at that moment. A
  // missing style reads as 0, which is the number of Pen.
  settings().values.erase(id::silhouetteStyle);
  settings().values.erase(id::depthThreshold);
  DialogView& panel = openPanel();
  EXPECT_EQ(panel.gadget(10002)->real, 0.0f);
  EXPECT_EQ(panel.gadget(10011)->integer, 0);
  EXPECT_TRUE(panel.press(10010));
  ASSERT_EQ(frontEnd_.shown().size(), 1u);
  EXPECT_EQ(frontEnd_.shown()[0].title, "Silhouette: Pen");
}

// The user's edits to a line kind without parameters are kept, not dropped with the empty
// stand-in the dialog worked on.
TEST_F(SettingsPanel, AcceptedParametersOfALineKindWithoutAnyAreKept) {
  settings().values.erase(id::creaseParameters);
  DialogView& panel = openPanel();
  frontEnd_.then([](DialogView& dialog) {
    dialog.enterInteger(4000, 3);
    dialog.press(inkridge::kAcceptCommand);
  });
  EXPECT_TRUE(panel.press(10014));
  ASSERT_NE(settings().container(id::creaseParameters), nullptr);
  // Accepting makes the missing container and stores every shown field in it: the 3 entered here
  // and, below, the 0 of the untouched radius.
  EXPECT_EQ(parameters(id::creaseParameters).integer(kSupersamplingId), 3);
  EXPECT_EQ(parameters(id::creaseParameters).real(kPenRadiusId), 0.0f);

  // The same start again but with no script, so the dialog closes without accepting. Merely
  // opening it must not leave an empty container behind.
  settings().values.erase(id::creaseParameters);
  EXPECT_TRUE(panel.press(10014)) << "closed without accepting";
  EXPECT_EQ(settings().container(id::creaseParameters), nullptr);
}

TEST_F(SettingsPanel, APopupValueThatNamesNoStyleIsRefused) {
  DialogView& panel = openPanel();
  parameters(id::silhouetteParameters).setReal(kPenRadiusId, 3.5f);
  const Container before = parameters(id::silhouetteParameters);
  // The styles are 0 to 3, so 4 is the first number past them. The value is set from the host's
  // side, since a user can pick only listed entries.
  for (std::int32_t value : {4, 7, -1, kPopupLimit}) {
    ASSERT_TRUE(hostPanel().setInteger(10011, value, -kPopupLimit, kPopupLimit, 1));
    EXPECT_FALSE(hostPanel().sendCommand(10011)) << value;
    EXPECT_EQ(settings().integer(id::silhouetteStyle), 0) << value;
    EXPECT_TRUE(parameters(id::silhouetteParameters) == before) << value;
    EXPECT_EQ(panel.gadget(10011)->integer, 0) << "the stored style shows again";
  }
}

// A style change that fails for lack of memory keeps the stored style, and the popup shows it.
TEST_F(SettingsPanel, AStyleChangeThatFailsShowsTheStoredStyleAgain) {
  DialogView& panel = openPanel();
  int failed = 0;
  forEachAllocationFailure([&](std::int64_t failing) {
    const bool changed = panel.choose(10011, 2);
    failed += changed ? 0 : 1;
    // Whether or not the change went through, the popup and the stored style have to agree.
    EXPECT_EQ(panel.gadget(10011)->integer, settings().integer(108)) << failing;
    EXPECT_EQ(settings().integer(108), changed ? 2 : 0);
    // Back to the first style, so that the next run has a real change to make; choosing the stored
    // style again changes nothing.
    if (changed) panel.choose(10011, 0);
  });
  // Makes sure that at least one refusal did hit the style change; without it the test could pass
  // with nothing refused.
  EXPECT_GT(failed, 0);
}

TEST_F(SettingsPanel, AStoredStyleThatNamesNoStyleOpensNoDialog) {
  // A number that names no style, stored before the panel opens. The panel shows it unchanged, and
  // the press on 10010 succeeds without a dialog.
  settings().setInteger(id::silhouetteStyle, 7);
  DialogView& panel = openPanel();
  EXPECT_EQ(panel.gadget(10011)->integer, 7);
  EXPECT_TRUE(panel.press(10010));
  EXPECT_TRUE(frontEnd_.shown().empty());
  EXPECT_TRUE(panel.press(10012)) << "copying moves the value as it is";
  EXPECT_EQ(settings().integer(id::creaseStyle), 7);
  // Choosing a listed style replaces the stray number, so the user can get out of this state.
  EXPECT_TRUE(panel.choose(10011, 0));
  EXPECT_EQ(settings().integer(id::silhouetteStyle), 0);
}

TEST_F(SettingsPanel, AGadgetThatCannotBeReadStoresNothing) {
  DialogView& panel = openPanel();
  const Container before = settings();
  for (std::int32_t gadget : {10002, 10003, 10004, 10006, 10008, 10009}) {
    // Makes the next dialog operation fail, which here is the panel's read of the edited gadget.
    // One call covers one failure, so it is armed again before every edit.
    inkhost::failDialogOperation(1);
    EXPECT_FALSE(panel.enterReal(gadget, 3)) << gadget;
  }
  inkhost::failDialogOperation(1);
  EXPECT_FALSE(panel.enterYesNo(10005, true));
  inkhost::failDialogOperation(1);
  EXPECT_FALSE(panel.enterInteger(10007, 9));
  inkhost::failDialogOperation(1);
  EXPECT_FALSE(panel.choose(10011, 2));
  EXPECT_TRUE(settings() == before);

  frontEnd_.then([](DialogView& dialog) {
    dialog.enterInteger(4000, 3);
    dialog.enterReal(4001, 9);
    // Armed after the two edits, so they do not count. Accept reads the fields in order: 4000 is
    // the first operation and succeeds, 4001 is the second and fails.
    inkhost::failDialogOperation(2);  // the read of field 4001
    EXPECT_FALSE(dialog.press(inkridge::kAcceptCommand));
    // The press reports the failure, and yet the dialog closes.
    EXPECT_FALSE(dialog.isOpen());
  });
  EXPECT_TRUE(panel.press(10010));
  EXPECT_EQ(parameters(id::silhouetteParameters).integer(kSupersamplingId), 3)
      << "fields before the failure are stored";
  // Still the default, although 9 was entered.
  EXPECT_EQ(parameters(id::silhouetteParameters).real(kPenRadiusId), 0.7f);
}

TEST_F(SettingsPanel, AnyHostOperationFailingLeavesNothingBehind) {
  const Container before = settings();
  const std::int64_t blocks = inkhost::memoryUsage().liveBlocks;
  int failedOpens = 0;
  // Refuses one host operation per round, moving on by one each time. The first 20 stop the panel
  // from opening: 1 for the attach, 1 for the layout, 8 for two popups of four styles and 10 for
  // the values. Later rounds reach into the parameter dialog.
  for (std::int64_t failing = 1; failing <= 60; ++failing) {
    inkhost::failDialogOperation(failing);
    failedOpens += window_.openPanel(plugin_->callbacks(), &settings()) ? 0 : 1;
    frontEnd_.then([](DialogView& dialog) { dialog.press(inkridge::kAcceptCommand); });
    // An opening that failed can leave a panel object in the window, so the press is tried
    // whenever there is one, whatever openPanel answered.
    if (window_.panel() != nullptr) window_.panel()->press(10010);
    window_.closePanel();
    // Calls off a failure that this round did not reach, before the next round arms its own.
    inkhost::failDialogOperation(0);
    EXPECT_EQ(inkhost::liveDialogs(), 0u) << failing;
    EXPECT_EQ(inkhost::memoryUsage().liveBlocks, blocks) << failing;
  }
  // The attach, the layout, its eight popup entries and its ten values.
  EXPECT_EQ(failedOpens, 20);
  // Gadget 10010 edits the silhouettes' parameters only, so their style and everything about the
  // creases must come through all the rounds unchanged.
  EXPECT_EQ(settings().integer(id::silhouetteStyle), before.integer(id::silhouetteStyle));
  EXPECT_TRUE(*settings().container(id::creaseParameters) ==
              *before.container(id::creaseParameters));
}

TEST_F(SettingsPanel, ARefusedAllocationFailsTheCommandAndLeaksNothing) {
  DialogView& panel = openPanel();
  // Counted with the panel open, since it stays open through all the runs below.
  const std::int64_t blocks = inkhost::memoryUsage().liveBlocks;
  const Container before = settings();
  const std::int64_t allocations = forEachAllocationFailure([&](std::int64_t) {
    frontEnd_.then([](DialogView& dialog) { dialog.press(inkridge::kCancelCommand); });
    // The results are ignored because any of the three commands may be the one that meets the
    // refusal. What counts is that no block is left over.
    panel.press(10010);
    panel.choose(10011, 1);
    // Undoes the change before it, so that a run ends with the style it began with and the block
    // counts can be compared.
    panel.choose(10011, 0);
    EXPECT_EQ(inkhost::memoryUsage().liveBlocks, blocks);
  });
  EXPECT_GT(allocations, 1) << "the commands take memory that was refused in turn";
  EXPECT_EQ(settings().integer(id::silhouetteStyle), 0);
  EXPECT_TRUE(*settings().container(id::creaseParameters) ==
              *before.container(id::creaseParameters));
}

TEST_F(SettingsPanel, ALayoutWithoutAGadgetGivesNoPanel) {
  // Holds the first popup but not the second, and leaves out several fields that the panel also
  // needs.
  const std::string layout =
      "string 10000 \"Inkridge\"\n"
      "layout 10001 \"\"\n"
      "  real 10002\n  real 10003\n  real 10008\n"
      "  popup 10011\n"
      "end\n";
  plugin_.reset();
  sessions_.clear();
  // The layout text becomes the resource file of this copy alone; the other tests' copies are not
  // affected.
  plugin_ = std::make_unique<inkhost::PluginLibrary>(pluginCopy(layout));
  inkhost::EffectSession& session = newSession();
  EXPECT_FALSE(window_.openPanel(plugin_->callbacks(), &session.settings()))
      << "popup 10015 is missing";
  // The failed opening leaves the panel object in the window, closed but still readable, which is
  // what lets the test see how far the filling got.
  ASSERT_NE(window_.panel(), nullptr);
  const inkhost::DialogView& panel = *window_.panel();
  EXPECT_FALSE(panel.isOpen());
  // One entry and not four: the popups are filled side by side, so the missing 10015 stops the
  // filling after the first name went into 10011.
  EXPECT_EQ(panel.gadget(10011)->entries.size(), 1u) << "no entry goes in after the failure";
}

TEST_F(SettingsPanel, ClosingThePanelLeavesTheSettingsAsEdited) {
  DialogView& panel = openPanel();
  ASSERT_TRUE(panel.enterInteger(10007, 20));
  window_.closePanel();
  EXPECT_EQ(window_.panel(), nullptr);
  EXPECT_EQ(inkhost::liveDialogs(), 0u);
  EXPECT_EQ(settings().integer(id::minChainLength), 20);
}

// Counts pixels darker than half by their red byte alone, which is enough because a drawn frame is
// grey. Each comparison adds 0 or 1.
std::size_t inkedPixels(const inkhost::FrameResult& frame) {
  std::size_t inked = 0;
  for (std::size_t i = 0; i < frame.picture.rgba.size(); i += 4) {
    inked += frame.picture.rgba[i] < 128;
  }
  return inked;
}

TEST_F(SettingsPanel, AnEditReachesTheNextFrame) {
  const SyntheticSource source(64, 48);
  const inkhost::FrameSamples samples = source.frame(0);
  // One render stays open for both frames, with the edit made in between, so the second frame has
  // to take its settings afresh and not from the opening.
  ASSERT_EQ(session_->openRender(64, 48), 0);
  const inkhost::FrameResult before = session_->renderFrame(samples, {0, 25});
  ASSERT_EQ(before.result, 0);

  DialogView& panel = openPanel();
  frontEnd_.then([](DialogView& dialog) {
    // A radius of 4 in place of the default 0.7.
    dialog.enterReal(4001, 4);
    dialog.press(inkridge::kAcceptCommand);
  });
  ASSERT_TRUE(panel.press(10010));
  const inkhost::FrameResult after = session_->renderFrame(samples, {0, 25});
  session_->closeRender();
  ASSERT_EQ(after.result, 0);
  // The margin of 50 pixels keeps a few stray pixels from passing for wider lines.
  EXPECT_GT(inkedPixels(after), inkedPixels(before) + 50) << "wider silhouette pens";
}

}  // namespace
}  // namespace inktest
