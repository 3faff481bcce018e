// The host's dialogs as the effect and a front end use them: the table's operations on a fake
// effect object that records the messages it gets.
#include "services/dialog_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "services/resource_format.h"
#include "services/resource_service.h"
#include "services/settings_window.h"
#include "support/scripted_front_end.h"

namespace inkhost {
namespace {

using inkridge::DialogHandle;
using inkridge::DialogMessage;

// Stands in for an effect-side dialog object: records what the host sends and answers yes,
// except where told otherwise.
struct FakeEffectDialog {
  // Messages in arrival order, copied by `route` before it answers, so a refused close or a failed
  // build is recorded too.
  std::vector<DialogMessage> received;
  // Answer to `kBuildLayout`: false makes `openModal` fail before it asks for values or shows
  // anything.
  bool answerBuild = true;
  // Answer to `kCloseRequest`, where nonzero means no: true keeps the dialog open for as long as
  // the front end is still running.
  bool refuseClose = false;

  // Takes the gadget ids of the command messages alone, in arrival order, so one comparison tells
  // which edits reached the effect and which did not.
  std::vector<std::int32_t> commands() const {
    std::vector<std::int32_t> ids;
    for (const DialogMessage& message : received) {
      if (message.kind == inkridge::kCommand) ids.push_back(message.gadgetId);
    }
    return ids;
  }
  int count(std::int32_t kind) const {
    int n = 0;
    for (const DialogMessage& message : received) n += message.kind == kind;
    return n;
  }

  // The host calls back through a plain function pointer, so the object given to `createDialog`
  // comes back untyped and is cast here. It must point to a `FakeEffectDialog`, as `effect_` does.
  static std::int32_t route(void* object, const DialogMessage* message) {
    auto* self = static_cast<FakeEffectDialog*>(object);
    self->received.push_back(*message);
    if (message->kind == inkridge::kBuildLayout) return self->answerBuild;
    if (message->kind == inkridge::kCloseRequest) return self->refuseClose;
    return 1;
  }
};

// A loaded resource holding the layouts of `text` in the resource file format.
Resource resourceOf(const char* text) {
  // Only the layouts are carried over; strings in `text` are parsed and dropped. A malformed text
  // throws `ResourceFormatError` out of the test.
  ResourceData data;
  parseResource(text, "test.res", data);
  Resource resource;
  for (const auto& [id, layout] : data.layouts) resource.layouts[id].layout = layout;
  return resource;
}

// Makes dialogs through the function table and destroys them after each test. The dialogs of one
// test share `effect_`, so its record mixes their messages.
class DialogService : public testing::Test {
 protected:
  void TearDown() override {
    // Clears a failure that the test left armed, which could otherwise hit the clean-up or a later
    // test.
    failDialogOperation(0);
    // A handle may be null or already destroyed by the test: destroying an unknown handle does
    // nothing.
    for (DialogHandle handle : created_) table().destroyDialog(handle);
    // No dialog may outlive its test, so one made without `create` must be destroyed by the test
    // itself.
    EXPECT_EQ(liveDialogs(), 0u);
  }

  static const inkridge::DialogFunctions& table() { return dialogFunctions(); }

  DialogHandle create(inkridge::DialogKind kind) {
    DialogHandle handle = table().createDialog(kind, &effect_, &FakeEffectDialog::route);
    created_.push_back(handle);
    return handle;
  }

  // A modal dialog with one integer field 10, one real field 11 in degrees, a yes/no box and a
  // popup from a layout, and the standard buttons.
  DialogHandle createFilledModal() {
    // Static, so one resource serves every test and outlives the dialogs loaded from it; its
    // handle is made from its address.
    static const Resource resource = resourceOf(
        "layout 7 \"\"\n"
        "  check 12 \"Box\"\n"
        "  popup 13\n"
        "end\n");
    DialogHandle dialog = create(inkridge::kModalDialog);
    // A new number field has no value type yet. `setInteger` and `setReal` below decide it: 10
    // becomes an integer field and 11 a real one.
    EXPECT_TRUE(table().addNumberField(dialog, 10, 0, 70, 0));
    EXPECT_TRUE(table().addNumberField(dialog, 11, 0, 70, 0));
    EXPECT_TRUE(table().loadLayout(dialog, handleOf(&resource), 7, 63));
    // Popup 13 comes from the layout, so the layout has to be loaded before its entries are added.
    EXPECT_TRUE(table().addPopupEntry(dialog, 13, 0, "First"));
    EXPECT_TRUE(table().addPopupEntry(dialog, 13, 1, "Second"));
    EXPECT_TRUE(table().addStandardButtons(dialog, 3));
    EXPECT_TRUE(table().setInteger(dialog, 10, 5, 1, 50, 1));
    EXPECT_TRUE(table().setReal(dialog, 11, 0.5f, 0.1f, 1.5f, 0.1f, inkridge::kShowDegrees));
    return dialog;
  }

  // The dialogs are given its address, which stays valid because `TearDown` destroys them before
  // the members go.
  FakeEffectDialog effect_;
  std::vector<DialogHandle> created_;
};

// `parent` is an index into the flat gadget list, or -1 at the top level. The group takes index 0,
// so the label at 1 and the field at 2 have parent 0. Closing the group returns to the top level,
// where button set 3 adds accept and cancel at 3 and 4.
TEST_F(DialogService, GadgetsNestInGroupsInTheOrderAdded) {
  DialogHandle dialog = create(inkridge::kModalDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(table().dialogObject(dialog), &effect_);
  ASSERT_TRUE(table().addGroup(dialog, 0, 7, 2, 0, ""));
  ASSERT_TRUE(table().addLabel(dialog, 0, 56, "Radius"));
  ASSERT_TRUE(table().addNumberField(dialog, 4000, 0, 70, 0));
  ASSERT_TRUE(table().closeGroup(dialog));
  ASSERT_TRUE(table().addStandardButtons(dialog, 3));
  ASSERT_TRUE(table().setTitle(dialog, "Silhouette: Pen"));

  const HostDialog& shown = *findDialog(dialog);
  EXPECT_EQ(shown.title(), "Silhouette: Pen");
  const std::vector<Gadget>& gadgets = shown.gadgets();
  ASSERT_EQ(gadgets.size(), 5u);
  EXPECT_EQ(gadgets[0].type, GadgetType::group);
  EXPECT_EQ(gadgets[0].columns, 2);
  EXPECT_EQ(gadgets[1].text, "Radius");
  EXPECT_EQ(gadgets[1].parent, 0);
  EXPECT_EQ(gadgets[2].id, 4000);
  EXPECT_EQ(gadgets[2].width, 70);
  EXPECT_EQ(gadgets[2].parent, 0);
  EXPECT_EQ(gadgets[2].valueType, ValueType::none);
  EXPECT_EQ(gadgets[3].id, inkridge::kAcceptCommand);
  EXPECT_EQ(gadgets[3].parent, -1);
  EXPECT_EQ(gadgets[4].id, inkridge::kCancelCommand);
}

TEST_F(DialogService, RefusesGadgetsItCannotAdd) {
  DialogHandle dialog = create(inkridge::kModalDialog);
  ASSERT_TRUE(table().addNumberField(dialog, 4000, 0, 70, 0));
  EXPECT_FALSE(table().addNumberField(dialog, 4000, 0, 70, 0)) << "duplicate id";
  EXPECT_TRUE(table().addLabel(dialog, 0, 0, "a")) << "id 0 may repeat";
  EXPECT_TRUE(table().addLabel(dialog, 0, 0, "b"));
  EXPECT_FALSE(table().closeGroup(dialog)) << "no group open";
  EXPECT_FALSE(table().addLabel(dialog, 0, 0, nullptr));
  // The -1 is the column count, in the place where the nesting test passes 2.
  EXPECT_FALSE(table().addGroup(dialog, 0, 0, -1, 0, ""));
  EXPECT_FALSE(table().addPopupEntry(dialog, 4000, 0, "not a popup"));
  // Set 1 is the accept button and 3 adds cancel to it. 0 holds no button, and 4 and 7 hold a bit
  // beyond those two.
  for (std::int32_t buttonSet : {0, 4, 7}) {
    EXPECT_FALSE(table().addStandardButtons(dialog, buttonSet)) << buttonSet;
  }
  ASSERT_TRUE(table().addStandardButtons(dialog, 1));
  EXPECT_FALSE(table().addStandardButtons(dialog, 1)) << "accept button twice";
  EXPECT_FALSE(table().loadLayout(dialog, nullptr, 10001, 63)) << "no resource";
}

TEST_F(DialogService, ValuesAreReadAsTheyWereSetAndOnlyAsThatKind) {
  DialogHandle dialog = createFilledModal();
  std::int32_t integer = -1;
  float real = -1;
  std::int32_t yesNo = -1;
  EXPECT_TRUE(table().getInteger(dialog, 10, &integer));
  EXPECT_EQ(integer, 5);
  EXPECT_TRUE(table().getReal(dialog, 11, &real));
  EXPECT_EQ(real, 0.5f);
  // Box 12 was never given a value: a yes/no box from a layout starts as 0.
  EXPECT_TRUE(table().getYesNo(dialog, 12, &yesNo));
  EXPECT_EQ(yesNo, 0);
  // A popup's value needs no matching entry, so 7 is stored although only entries 0 and 1 exist.
  EXPECT_TRUE(table().setInteger(dialog, 13, 7, -2147483647, 2147483647, 1)) << "no entry 7";
  EXPECT_TRUE(table().getInteger(dialog, 13, &integer));
  EXPECT_EQ(integer, 7);
  // The limits bind what the user enters, not what the effect sets: 99 stays 99 here, while an 80
  // entered through the view becomes 50.
  EXPECT_TRUE(table().setInteger(dialog, 10, 99, 1, 50, 1)) << "kept outside its limits";
  EXPECT_TRUE(table().getInteger(dialog, 10, &integer));
  EXPECT_EQ(integer, 99);

  // A refused read must leave the caller's variable alone. 42 differs from each stored value (99,
  // 0.5 and 0), so a stray write would show in the checks below.
  integer = 42;
  real = 42;
  yesNo = 42;
  EXPECT_FALSE(table().getReal(dialog, 10, &real)) << "integer field read as real";
  EXPECT_FALSE(table().getInteger(dialog, 11, &integer)) << "real field read as integer";
  EXPECT_FALSE(table().getYesNo(dialog, 10, &yesNo));
  EXPECT_FALSE(table().getInteger(dialog, 99, &integer)) << "no such gadget";
  EXPECT_FALSE(table().getInteger(dialog, 10, nullptr));
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(real, 42);
  EXPECT_EQ(yesNo, 42);
  EXPECT_FALSE(table().setYesNo(dialog, 10, 1));
  EXPECT_FALSE(table().setReal(dialog, 12, 1, 0, 1, 1, inkridge::kShowPlain));
  EXPECT_FALSE(table().setInteger(dialog, 10, 5, 50, 1, 1)) << "reversed limits";
  EXPECT_FALSE(table().setReal(dialog, 11, 1, 0, 1, 1, 3)) << "unknown display";
  EXPECT_FALSE(table().setInteger(dialog, 1, 0, 0, 1, 1)) << "a button holds no value";
}

TEST_F(DialogService, UnknownAndDestroyedHandlesFailEveryOperation) {
  DialogHandle dialog = create(inkridge::kModalDialog);
  table().destroyDialog(dialog);
  created_.clear();
  // A destroyed dialog, an address that was never a dialog, and null. The host has to recognise a
  // handle before following it, since the second one leads to a `FakeEffectDialog`.
  for (DialogHandle stale : {dialog, reinterpret_cast<DialogHandle>(&effect_), DialogHandle{}}) {
    std::int32_t value = 0;
    EXPECT_EQ(table().dialogObject(stale), nullptr);
    EXPECT_FALSE(table().addLabel(stale, 0, 0, "x"));
    EXPECT_FALSE(table().setTitle(stale, "x"));
    EXPECT_FALSE(table().getInteger(stale, 1, &value));
    EXPECT_FALSE(table().openModal(stale, -1, -1));
    EXPECT_FALSE(table().close(stale));
    table().destroyDialog(stale);
  }
  // 3 is no dialog kind, and without a callback the host could not reach the effect.
  EXPECT_EQ(table().createDialog(3, &effect_, &FakeEffectDialog::route), nullptr);
  EXPECT_EQ(table().createDialog(inkridge::kModalDialog, &effect_, nullptr), nullptr);
}

TEST_F(DialogService, AnOperationMadeToFailFailsOnceAndOnlyThatOne) {
  DialogHandle dialog = create(inkridge::kModalDialog);
  // Operations count from here: the label is the first and passes, the number field is the second
  // and fails, and the third passes again.
  failDialogOperation(2);
  EXPECT_TRUE(table().addLabel(dialog, 0, 0, "first"));
  EXPECT_FALSE(table().addNumberField(dialog, 4000, 0, 70, 0));
  // The same id as in the failed call: success shows that the failure left no gadget behind to
  // clash with.
  EXPECT_TRUE(table().addNumberField(dialog, 4000, 0, 70, 0));
  EXPECT_EQ(findDialog(dialog)->gadgets().size(), 2u);
}

TEST_F(DialogService, UserEditsAreKeptWithinLimitsAndReachTheEffect) {
  DialogHandle dialog = createFilledModal();
  ScriptedFrontEnd frontEnd;
  ScopedDialogFrontEnd installed(frontEnd);
  std::int32_t integer = 0;
  float real = 0;
  std::int32_t yesNo = 0;
  // Queued here and run inside `openModal`, while the dialog is open, so what it captures by
  // reference must live until then.
  frontEnd.then([&](DialogView& view) {
    EXPECT_TRUE(view.enterInteger(10, 80));
    EXPECT_TRUE(table().getInteger(dialog, 10, &integer));
    EXPECT_EQ(integer, 50);
    EXPECT_NEAR(shownReal(*view.gadget(11)), 28.6479, 1e-4) << "0.5 radians in degrees";
    // The user enters degrees and the effect reads radians. 45 becomes about 0.785, within 0.1 to
    // 1.5; the 1000 below is about 17.45 and is cut to 1.5.
    EXPECT_TRUE(view.enterReal(11, 45));
    EXPECT_TRUE(table().getReal(dialog, 11, &real));
    EXPECT_EQ(real, static_cast<float>(45 * inkridge::kRadiansPerDegree));
    EXPECT_TRUE(view.enterReal(11, 1000));
    EXPECT_TRUE(table().getReal(dialog, 11, &real));
    EXPECT_EQ(real, 1.5f);
    EXPECT_TRUE(view.enterYesNo(12, true));
    EXPECT_TRUE(table().getYesNo(dialog, 12, &yesNo));
    EXPECT_EQ(yesNo, 1);
    EXPECT_TRUE(view.choose(13, 1));
    EXPECT_EQ(chosenEntry(*view.gadget(13))->text, "Second");

    // These five are refused and send no command, so none of them appears in the list checked
    // after the open.
    EXPECT_FALSE(view.choose(13, 5)) << "not an entry";
    EXPECT_FALSE(view.enterReal(10, 1)) << "an integer field";
    EXPECT_FALSE(view.enterInteger(11, 1)) << "a real field";
    EXPECT_FALSE(view.press(10)) << "not a button";
    EXPECT_FALSE(view.enterInteger(77, 1)) << "no such gadget";
    EXPECT_TRUE(view.press(inkridge::kCancelCommand));
    // `FakeEffectDialog` only records the cancel command, so the step closes the dialog itself.
    EXPECT_TRUE(table().close(dialog));
  });
  ASSERT_TRUE(table().openModal(dialog, -1, -1));
  // One command for each accepted edit or press: 10 once, 11 for both 45 and 1000, then the box,
  // the popup and cancel.
  EXPECT_EQ(effect_.commands(), (std::vector<std::int32_t>{10, 11, 11, 12, 13, 2}));
  EXPECT_FALSE(findDialog(dialog)->isOpen());
  EXPECT_FALSE(findDialog(dialog)->enterInteger(10, 3)) << "closed dialogs take no edits";
}

TEST_F(DialogService, ModalOpenAsksForLayoutAndValuesAndEndsWithTheWindowClosed) {
  DialogHandle dialog = createFilledModal();
  // This fails before a message goes out: the effect is not asked to build a dialog that nobody
  // can show.
  EXPECT_FALSE(table().openModal(dialog, -1, -1)) << "no front end to show it";
  EXPECT_TRUE(effect_.received.empty());

  ScriptedFrontEnd frontEnd;
  ScopedDialogFrontEnd installed(frontEnd);
  ASSERT_TRUE(table().setTitle(dialog, "Crease: Pencil"));
  ASSERT_TRUE(table().openModal(dialog, -1, -1)) << "no step: the user closes the window";
  ASSERT_EQ(frontEnd.shown().size(), 1u);
  EXPECT_EQ(frontEnd.shown()[0].title, "Crease: Pencil");
  // The order matters to an effect: it adds gadgets on the first message, so that the second finds
  // them to fill.
  ASSERT_EQ(effect_.received.size(), 4u);
  EXPECT_EQ(effect_.received[0].kind, inkridge::kBuildLayout);
  EXPECT_EQ(effect_.received[1].kind, inkridge::kFillValues);
  EXPECT_EQ(effect_.received[2].kind, inkridge::kCloseRequest);
  EXPECT_EQ(effect_.received[3].kind, inkridge::kClosed);

  effect_.refuseClose = true;
  frontEnd.then([](DialogView& view) {
    // The refusal counts only while the front end runs. Once this step returns, the dialog is
    // closed all the same.
    view.requestClose();
    EXPECT_TRUE(view.isOpen()) << "the effect refused";
  });
  ASSERT_TRUE(table().openModal(dialog, -1, -1));
  EXPECT_FALSE(findDialog(dialog)->isOpen()) << "a front end that returns ends the dialog";

  effect_.answerBuild = false;
  // The two earlier opens left a `kFillValues` each, which would spoil the count of 0 below.
  effect_.received.clear();
  EXPECT_FALSE(table().openModal(dialog, -1, -1));
  EXPECT_EQ(frontEnd.shown().size(), 2u) << "a dialog without layout is not shown";
  EXPECT_EQ(effect_.count(inkridge::kFillValues), 0);
}

TEST_F(DialogService, OnlyModalDialogsOpenModallyAndOnlyPanelsAttach) {
  DialogHandle panel = create(inkridge::kPanelDialog);
  DialogHandle modal = create(inkridge::kModalDialog);
  ScriptedFrontEnd frontEnd;
  ScopedDialogFrontEnd installed(frontEnd);
  // Destroyed at the end of the test body, before `TearDown` destroys the panel attached to it, so
  // that order has to work.
  SettingsWindow window;
  EXPECT_FALSE(table().openModal(panel, -1, -1));
  EXPECT_FALSE(table().attachToPanel(&window, nullptr, modal));
  EXPECT_FALSE(table().attachToPanel(&effect_, nullptr, panel)) << "not a host panel";
  EXPECT_TRUE(table().attachToPanel(&window, nullptr, panel));
  DialogHandle second = create(inkridge::kPanelDialog);
  EXPECT_FALSE(table().attachToPanel(&window, nullptr, second)) << "the window holds one panel";
  // The refused second panel does not displace the first, and attaching shows nothing through the
  // front end.
  EXPECT_EQ(window.panel(), findDialog(panel));
  EXPECT_TRUE(frontEnd.shown().empty());
}

TEST_F(DialogService, LayoutsAddTheirGroupsWithTheirMembersAndTitle) {
  const Resource resource = resourceOf(
      "layout 10001 \"Panel\"\n"
      "  group \"Edges\" 2\n"
      "    label \"Depth\"\n"
      "    real 10002\n"
      "  end\n"
      "  button 10010 \"Edit\"\n"
      "end\n");
  DialogHandle dialog = create(inkridge::kPanelDialog);
  // 10002 is the id of a gadget inside layout 10001; only layout ids are looked up here.
  EXPECT_FALSE(table().loadLayout(dialog, handleOf(&resource), 10002, 63)) << "no such layout";
  ASSERT_TRUE(table().loadLayout(dialog, handleOf(&resource), 10001, 63));
  const HostDialog& loaded = *findDialog(dialog);
  EXPECT_EQ(loaded.title(), "Panel");
  const std::vector<Gadget>& gadgets = loaded.gadgets();
  // Nesting is flattened in file order: group, label, field, button. An `end` adds no gadget but
  // makes the button top-level again.
  ASSERT_EQ(gadgets.size(), 4u);
  EXPECT_EQ(gadgets[0].type, GadgetType::group);
  EXPECT_EQ(gadgets[0].columns, 2);
  EXPECT_EQ(gadgets[2].type, GadgetType::numberField);
  EXPECT_EQ(gadgets[2].id, 10002);
  EXPECT_EQ(gadgets[2].parent, 0);
  EXPECT_EQ(gadgets[3].parent, -1);
  EXPECT_FALSE(table().loadLayout(dialog, handleOf(&resource), 10001, 63))
      << "its ids are taken now";
}

}  // namespace
}  // namespace inkhost
