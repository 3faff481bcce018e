// The effect's panel in the host's settings window. It shows the settings of one effect
// instance and writes every change straight into the instance's settings container, so the
// next frame renders with it. Each line kind has a style popup, a button that opens the style
// parameter dialog, and a button that copies its style and parameters to the other kind.
#pragma once

#include <cstdint>

#include "frame/line_kind.h"
#include "host/effect_dialog.h"
#include "host/host_api.h"

namespace inkridge {

class SettingsDialog : public PanelDialog {
 public:
  // Refers to the instance's container; never copies or releases it.
  explicit SettingsDialog(HostContainer* settings) : settings_(settings) {}

  bool buildLayout() override;
  bool fillValues() override;
  bool handleCommand(std::int32_t gadgetId, const DialogMessage& message) override;

 private:
  bool storeReal(std::int32_t gadget, std::int32_t setting);
  bool chooseStyle(LineKind kind);
  bool editParameters(LineKind kind);
  bool copyLineKind(LineKind from, LineKind to);

  HostContainer* settings_;
};

// The create-dialog callback: a panel on `settings`, attached to the host panel that `first`
// and `second` name. Null when no dialog can be had.
void* createDialogCallback(HostContainer* settings, void* first, void* second);
// The destroy-dialog callback: deletes the dialog object behind the handle, if there is one.
void destroyDialogCallback(void* dialog);

}  // namespace inkridge
