/*
 * Shows one effect panel per window and keeps a list of live windows for looking up raw panel
 * pointers. openPanel passes the window's own address to the create callback and expects attach to
 * have set panel_ by the time that returns. The list has no lock, so windows must not be created,
 * looked up or destroyed concurrently.
 */
#include "services/settings_window.h"

#include <algorithm>
#include <vector>

#include "services/dialog_service.h"

namespace inkhost {
namespace {

// Windows alive now, so that a panel pointer coming back from the effect can be checked before
// it is used.
std::vector<SettingsWindow*>& liveWindows() {
  static std::vector<SettingsWindow*> windows;
  return windows;
}

}  // namespace

SettingsWindow::SettingsWindow() { liveWindows().push_back(this); }

SettingsWindow::~SettingsWindow() {
  // Runs while the window is still listed, so find can still answer if the destroy callback comes
  // back with this pointer.
  closePanel();
  std::erase(liveWindows(), this);
}

bool SettingsWindow::openPanel(const inkridge::EffectCallbacks& callbacks, Container* settings) {
  closePanel();
  if (callbacks.createDialog == nullptr || callbacks.destroyDialog == nullptr) return false;
  destroyDialog_ = callbacks.destroyDialog;
  void* created = callbacks.createDialog(handleOf(settings), this, nullptr);
  if (created == nullptr) return false;
  if (static_cast<inkridge::DialogHandle>(created) != panel_) {
    destroyDialog_(created);
    return false;
  }
  HostDialog* dialog = findDialog(panel_);
  // If showing fails, the panel stays attached until the next closePanel, which openPanel and the
  // destructor also call.
  return dialog != nullptr && dialog->show();
}

bool SettingsWindow::refresh() {
  HostDialog* dialog = findDialog(panel_);
  return dialog != nullptr && dialog->isOpen() && dialog->refresh();
}

void SettingsWindow::closePanel() {
  const inkridge::DialogHandle closing = panel_;
  const inkridge::DestroyDialogCallback destroy = destroyDialog_;
  // Cleared before calling out, so that a nested closePanel finds nothing left and the dialog is
  // destroyed once.
  panel_ = nullptr;
  destroyDialog_ = nullptr;
  if (closing == nullptr) return;
  if (HostDialog* dialog = findDialog(closing)) dialog->closeWindow();
  // A dialog attached without openPanel came with no callbacks; its owner destroys it.
  if (destroy != nullptr) destroy(closing);
}

DialogView* SettingsWindow::panel() const { return findDialog(panel_); }

SettingsWindow* SettingsWindow::find(void* panel) {
  for (SettingsWindow* window : liveWindows()) {
    if (window == panel) return window;
  }
  return nullptr;
}

bool SettingsWindow::attach(inkridge::DialogHandle dialog) {
  const HostDialog* attaching = findDialog(dialog);
  if (attaching == nullptr || attaching->kind() != inkridge::kPanelDialog) return false;
  // A handle whose dialog is no longer found does not block a new one.
  if (findDialog(panel_) != nullptr) return false;
  panel_ = dialog;
  return true;
}

}  // namespace inkhost
