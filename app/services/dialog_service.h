// The host's dialogs table: the host dialogs that effect-side dialog objects own, reached by
// handle, and the front end that shows modal dialogs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/dialog_functions.h"
#include "services/dialog_view.h"
#include "services/host_dialog.h"

namespace inkhost {

// The table that goes into the dialogs word of the service record.
const inkridge::DialogFunctions& dialogFunctions();

// The host dialog behind a handle, or null for a handle that names no live dialog.
HostDialog* findDialog(inkridge::DialogHandle handle);
std::size_t liveDialogs();

// The front end that runs modal dialogs. Without one, a modal open fails: there is nobody to
// show the dialog to.
DialogFrontEnd* dialogFrontEnd();
void setDialogFrontEnd(DialogFrontEnd* frontEnd);

// Installs a front end for as long as it lives, then puts the previous one back.
class ScopedDialogFrontEnd {
 public:
  explicit ScopedDialogFrontEnd(DialogFrontEnd& frontEnd);
  ~ScopedDialogFrontEnd();
  ScopedDialogFrontEnd(const ScopedDialogFrontEnd&) = delete;
  ScopedDialogFrontEnd& operator=(const ScopedDialogFrontEnd&) = delete;

 private:
  DialogFrontEnd* previous_;
};

// Makes the n-th gadget, title, layout, open or close operation from now (1 = the next one)
// fail, once; 0 disarms. Creating, destroying and finding dialogs never fail this way.
void failDialogOperation(std::int64_t n);

}  // namespace inkhost
