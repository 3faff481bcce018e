// The effect's dialog base classes on the host's dialogs table: what the host's messages make of
// the virtual operations, and that the host dialog lives exactly as long as its object.
#include "host/effect_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/host_api.h"
#include "services/container_service.h"
#include "services/dialog_service.h"
#include "services/service_record_builder.h"
#include "services/settings_window.h"
#include "support/leak_check.h"
#include "support/scripted_front_end.h"

namespace inkridge {
namespace {

constexpr std::int32_t kField = 4000;

// Counts what the host asked of it; its layout is one integer field and the standard buttons.
class CountingDialog : public ModalDialog {
 public:
  bool buildLayout() override {
    ++builds;
    return layoutSucceeds && addNumberField(kField, 0, 70, 0) && addStandardButtons(3);
  }
  bool fillValues() override {
    ++fills;
    return setInteger(kField, value, 0, 10, 1);
  }
  bool handleCommand(std::int32_t gadgetId, const DialogMessage& message) override {
    commands.push_back(gadgetId);
    EXPECT_EQ(message.gadgetId, gadgetId);
    if (gadgetId == kCancelCommand && throwOnCancel) throw BadAllocation();
    if (gadgetId == kAcceptCommand) return readInteger(kField, value) && close();
    return true;
  }
  void windowClosed() override { ++closings; }

  bool layoutSucceeds = true;
  bool throwOnCancel = false;
  int builds = 0;
  int fills = 0;
  int closings = 0;
  std::int32_t value = 3;
  std::vector<std::int32_t> commands;
};

constexpr std::int32_t kSetting = 7;

// Shows and edits integer 7 of its container.
// Only the base's operations.
class PlainDialog : public ModalDialog {};

class Panel : public PanelDialog {
 public:
  explicit Panel(HostContainer* settings) : settings_(settings) {}

  bool buildLayout() override { return addNumberField(kField, 0, 70, 0); }
  bool fillValues() override {
    return setInteger(kField, HostApi::getInteger(settings_, kSetting, 0), 0, 100, 1);
  }
  bool handleCommand(std::int32_t gadgetId, const DialogMessage&) override {
    std::int32_t value = 0;
    if (gadgetId != kField || !readInteger(kField, value)) return false;
    HostApi::setInteger(settings_, kSetting, value);
    return true;
  }

 private:
  HostContainer* settings_;
};

void* createPanel(HostContainer* settings, void* panel, void* slot) {
  auto dialog = std::unique_ptr<Panel>(new Panel(settings));
  if (!dialog->attachToPanel(panel, slot)) return nullptr;
  return dialog.release()->handle();
}

void destroyPanel(void* handle) { delete EffectDialog::behind(static_cast<DialogHandle>(handle)); }

EffectCallbacks panelCallbacks() {
  EffectCallbacks callbacks{};
  callbacks.createDialog = &createPanel;
  callbacks.destroyDialog = &destroyPanel;
  return callbacks;
}

class HostDialogBase : public inktest::HostMemoryTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(inkhost::liveDialogs(), 0u);
    inktest::HostMemoryTest::TearDown();
  }

  inkhost::ScriptedFrontEnd frontEnd_;
  inkhost::ScopedDialogFrontEnd installed_{frontEnd_};
};

TEST_F(HostDialogBase, BuildsOnceFillsOnEveryOpenAndHandsOnEachCommand) {
  CountingDialog dialog;
  frontEnd_.then([](inkhost::DialogView& view) {
    EXPECT_EQ(view.gadget(kField)->integer, 3);
    EXPECT_TRUE(view.enterInteger(kField, 8));
    EXPECT_TRUE(view.press(kAcceptCommand));
    EXPECT_FALSE(view.isOpen());
  });
  ASSERT_TRUE(dialog.openModal());
  EXPECT_EQ(dialog.value, 8);
  ASSERT_TRUE(dialog.openModal());
  EXPECT_EQ(dialog.builds, 1);
  EXPECT_EQ(dialog.fills, 2);
  EXPECT_EQ(dialog.closings, 2);
  EXPECT_EQ(dialog.commands, (std::vector<std::int32_t>{kField, kAcceptCommand}));
}

TEST_F(HostDialogBase, AFailedLayoutIsNotBuiltAgain) {
  CountingDialog dialog;
  dialog.layoutSucceeds = false;
  EXPECT_FALSE(dialog.openModal());
  EXPECT_FALSE(dialog.openModal());
  EXPECT_EQ(dialog.builds, 1);
  EXPECT_EQ(dialog.fills, 0);
  EXPECT_TRUE(frontEnd_.shown().empty());
}

TEST_F(HostDialogBase, BaseOperationsAnswerAsAHostExpects) {
  PlainDialog dialog;
  const DialogMessage query{kHostQuery, 0, 17, nullptr};
  const DialogMessage closeRequest{kCloseRequest, 0, 0, nullptr};
  const DialogMessage closed{kClosed, 0, 0, nullptr};
  const DialogMessage unknown{99, 0, 0, nullptr};
  EXPECT_TRUE(dialog.dispatch(query));
  EXPECT_FALSE(dialog.dispatch(closeRequest)) << "the base lets the user close it";
  EXPECT_TRUE(dialog.dispatch(closed));
  EXPECT_FALSE(dialog.dispatch(unknown));
  EXPECT_TRUE(dialog.openModal()) << "empty layout, no values, closed by the user";
}

TEST_F(HostDialogBase, AnErrorInACommandAnswersNoAndStaysInTheEffect) {
  CountingDialog dialog;
  dialog.throwOnCancel = true;
  frontEnd_.then([](inkhost::DialogView& view) {
    EXPECT_FALSE(view.press(kCancelCommand));
    EXPECT_TRUE(view.isOpen());
  });
  EXPECT_TRUE(dialog.openModal());
  EXPECT_EQ(dialog.closings, 1);
}

TEST_F(HostDialogBase, HostDialogLivesAsLongAsItsObject) {
  {
    CountingDialog dialog;
    ASSERT_NE(dialog.handle(), nullptr);
    EXPECT_EQ(EffectDialog::behind(dialog.handle()), &dialog);
    EXPECT_EQ(inkhost::liveDialogs(), 1u);
  }
  EXPECT_EQ(inkhost::liveDialogs(), 0u);
  EXPECT_EQ(EffectDialog::behind(nullptr), nullptr);
}

TEST_F(HostDialogBase, PanelIsShownInTheSettingsWindowAndEditsReachItsData) {
  inkhost::Container settings;
  settings.setInteger(kSetting, 12);
  inkhost::SettingsWindow window;
  ASSERT_TRUE(window.openPanel(panelCallbacks(), &settings));
  inkhost::DialogView* panel = window.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gadget(kField)->integer, 12);
  EXPECT_TRUE(panel->enterInteger(kField, 40));
  EXPECT_EQ(settings.integer(kSetting), 40);
  settings.setInteger(kSetting, 3);
  EXPECT_TRUE(window.refresh());
  EXPECT_EQ(panel->gadget(kField)->integer, 3);
  window.closePanel();
  EXPECT_EQ(window.panel(), nullptr);
  EXPECT_EQ(inkhost::liveDialogs(), 0u);
}

TEST_F(HostDialogBase, WithoutADialogsTableEveryOperationFails) {
  ServiceRecord record = inkhost::buildServiceRecord();
  setServiceTable(record, ServiceTable::dialogs, nullptr);
  installServiceRecord(record);
  {
    CountingDialog dialog;
    EXPECT_EQ(dialog.handle(), nullptr);
    EXPECT_FALSE(dialog.openModal());
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(dialog.builds, 0);
  }
  installServiceRecord(inkhost::buildServiceRecord());
}

}  // namespace
}  // namespace inkridge
