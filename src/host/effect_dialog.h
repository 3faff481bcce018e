// The effect's side of a host dialog: an object that owns one host dialog, answers the host's
// messages through its virtual operations, and reaches the dialog's gadgets through the dialogs
// group of the service record. The settings panel and the style parameter dialog derive from
// PanelDialog and ModalDialog.
#pragma once

#include <cstdint>

#include "abi/dialog_functions.h"
#include "host/host_memory.h"

namespace inkridge {

class EffectDialog : public HostAllocated {
 public:
  // Destroys the host dialog.
  virtual ~EffectDialog();
  EffectDialog(const EffectDialog&) = delete;
  EffectDialog& operator=(const EffectDialog&) = delete;

  // Adds the gadgets. Asked once per dialog: a repeated request answers the first result.
  virtual bool buildLayout();
  // Sets every gadget from the effect's data; asked whenever the host wants fresh values.
  virtual bool fillValues();
  // A host question this dialog has no opinion on: yes.
  virtual bool answerHostQuery(std::int32_t queryId, const void* detail);
  // The user changed or pressed gadget `gadgetId`.
  virtual bool handleCommand(std::int32_t gadgetId, const DialogMessage& message);
  // Whether the dialog refuses the user's request to close it: no.
  virtual bool refusesClose();
  // The host has closed the window.
  virtual void windowClosed();
  // Routes one host message to the operations above.
  virtual bool dispatch(const DialogMessage& message);

  // The dialog object that owns the host dialog behind `handle`, or null.
  static EffectDialog* behind(DialogHandle handle);

  // Null when the host could not create its dialog; every operation then fails.
  DialogHandle handle() const { return handle_; }
  bool close();

 protected:
  explicit EffectDialog(DialogKind kind);

  bool setTitle(const char* title);
  bool loadLayout(const HostResource* resource, std::int32_t layoutId, std::int32_t flags);
  bool addGroup(std::int32_t id, std::int32_t layoutFlags, std::int32_t columns, std::int32_t rows,
                const char* title);
  bool closeGroup();
  bool addLabel(std::int32_t id, std::int32_t layoutFlags, const char* text);
  bool addNumberField(std::int32_t id, std::int32_t layoutFlags, std::int32_t width,
                      std::int32_t height);
  bool addStandardButtons(std::int32_t buttonSet);
  bool addPopupEntry(std::int32_t popupId, std::int32_t index, const char* text);

  bool setInteger(std::int32_t id, std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                  std::int32_t step);
  bool setReal(std::int32_t id, float value, float minimum, float maximum, float step,
               RealDisplay display);
  bool setYesNo(std::int32_t id, bool value);
  // Each read leaves `value` untouched when the gadget cannot be read.
  bool readInteger(std::int32_t id, std::int32_t& value) const;
  bool readReal(std::int32_t id, float& value) const;
  bool readYesNo(std::int32_t id, bool& value) const;

 private:
  enum class Layout { notBuilt, built, failed };

  static std::int32_t route(void* dialogObject, const DialogMessage* message);

  DialogHandle handle_ = nullptr;
  Layout layout_ = Layout::notBuilt;
};

// A dialog that lives in a host panel (the settings window).
class PanelDialog : public EffectDialog {
 public:
  // `panel` and `slot` are what the host passed to the create-dialog callback.
  bool attachToPanel(void* panel, void* slot);

 protected:
  PanelDialog() : EffectDialog(kPanelDialog) {}
};

// A dialog shown on its own until it is closed.
class ModalDialog : public EffectDialog {
 public:
  // Returns when the dialog has closed; -1 lets the host place it.
  bool openModal(std::int32_t x = -1, std::int32_t y = -1);

 protected:
  ModalDialog() : EffectDialog(kModalDialog) {}
};

}  // namespace inkridge
