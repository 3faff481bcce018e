// The host's dialog: the gadgets the effect built, the values they hold, and the window's state.
// The effect reaches it through the dialogs table (dialog_service.h), a front end through the
// DialogView it implements, and the host itself (the settings window, modal open) through the
// lifecycle operations. Used from one thread, as a host's user interface is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "abi/dialog_functions.h"
#include "services/dialog_view.h"
#include "services/gadget.h"

namespace inkhost {

class HostDialog final : public DialogView {
 public:
  HostDialog(inkridge::DialogKind kind, void* effectObject, inkridge::DialogRoute route);

  inkridge::DialogKind kind() const { return kind_; }
  void* effectObject() const { return effectObject_; }

  // Building. A gadget goes into the innermost open group; a group stays open until
  // closeGroup. Nonzero ids are unique within a dialog: a second gadget with the same id is
  // refused.
  bool add(Gadget gadget);
  bool closeGroup();
  // Accept (id 1) and cancel (id 2) buttons, by the bits of `buttonSet`.
  bool addStandardButtons(std::int32_t buttonSet);
  bool addPopupEntry(std::int32_t popupId, std::int32_t index, std::string text);
  void setTitle(std::string title) { title_ = std::move(title); }

  // Values as the effect sets and reads them. Limits must not be reversed; the value itself is
  // kept as given, also outside them.
  bool setInteger(std::int32_t id, std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                  std::int32_t step);
  bool setReal(std::int32_t id, float value, float minimum, float maximum, float step,
               RealDisplay display);
  bool setYesNo(std::int32_t id, bool value);
  std::optional<std::int32_t> integerValue(std::int32_t id) const;
  std::optional<float> realValue(std::int32_t id) const;
  std::optional<bool> yesNoValue(std::int32_t id) const;

  // The host's side. show asks the effect for its layout (the window opens when it is built)
  // and then for its values, and answers whether both succeeded.
  bool show();
  bool refresh();
  // Closes the window (if open) and tells the effect.
  void closeWindow();
  bool sendCommand(std::int32_t gadgetId);

  // DialogView.
  const std::string& title() const override { return title_; }
  const std::vector<Gadget>& gadgets() const override { return gadgets_; }
  const Gadget* gadget(std::int32_t id) const override;
  bool isOpen() const override { return open_; }
  bool enterInteger(std::int32_t fieldId, std::int32_t value) override;
  bool enterReal(std::int32_t fieldId, double shownValue) override;
  bool enterYesNo(std::int32_t boxId, bool value) override;
  bool choose(std::int32_t popupId, std::int32_t entryIndex) override;
  bool press(std::int32_t buttonId) override;
  void requestClose() override;

 private:
  Gadget* find(std::int32_t id);
  // An open dialog's gadget of that kind, for a user's edit.
  Gadget* editable(std::int32_t id, GadgetType type, ValueType valueType);
  // Hands one message to the effect. A command may lead the effect to destroy the dialog, so
  // nothing of it is touched after a command has been sent.
  bool send(std::int32_t messageKind, std::int32_t gadgetId = 0);

  inkridge::DialogKind kind_;
  void* effectObject_;
  inkridge::DialogRoute route_;
  std::string title_;
  std::vector<Gadget> gadgets_;
  std::vector<int> openGroups_;  // positions in gadgets_, innermost last
  bool open_ = false;
};

}  // namespace inkhost
