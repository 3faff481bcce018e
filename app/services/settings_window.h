// The host's settings window: where an effect instance's panel is shown. The window asks the
// effect for its panel through the create-dialog callback, the effect attaches the dialog here,
// and the window shows it (layout, then values) until it is closed again through the
// destroy-dialog callback.
#pragma once

#include "abi/call_records.h"
#include "abi/dialog_functions.h"
#include "services/container_service.h"
#include "services/dialog_view.h"

namespace inkhost {

class SettingsWindow {
 public:
  SettingsWindow();
  ~SettingsWindow();  // closes the panel
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Closes any panel shown, asks the effect for the panel of `settings` through the dialog
  // callbacks of its record and shows it. False when the effect gave no dialog or did not
  // attach it here (it is then destroyed again), or when the panel could not build its layout
  // or fill its values.
  bool openPanel(const inkridge::EffectCallbacks& callbacks, Container* settings);
  // Asks the panel for fresh values, after the settings changed elsewhere.
  bool refresh();
  void closePanel();
  // The panel shown, or null.
  DialogView* panel() const;

  // The window behind a panel pointer that the host handed out, or null.
  static SettingsWindow* find(void* panel);
  // The attach operation of the dialogs table: takes a panel dialog when the window has none.
  bool attach(inkridge::DialogHandle dialog);

 private:
  inkridge::DestroyDialogCallback destroyDialog_ = nullptr;
  inkridge::DialogHandle panel_ = nullptr;
};

}  // namespace inkhost
