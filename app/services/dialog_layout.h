// Puts a layout of the plug-in's resource into a dialog, as if the effect had added its
// gadgets one by one.
#pragma once

#include "services/host_dialog.h"
#include "services/resource_format.h"

namespace inkhost {

// Adds every item of the layout, groups with their members, and takes the layout's title when
// it has one. Stops at the first gadget the dialog refuses and answers false; what was added
// before stays.
bool loadLayout(HostDialog& dialog, const DialogLayout& layout);

}  // namespace inkhost
