// A dialog layout as a resource describes it: a tree of gadgets with their ids and texts, which
// loadLayout adds to a dialog as if the effect had added them one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/gadget.h"
#include "services/host_dialog.h"

namespace inkhost {

struct LayoutItem {
  GadgetType kind = GadgetType::label;
  std::int32_t id = 0;
  std::string text;
  std::int32_t layoutFlags = 0;
  std::int32_t columns = 0;  // groups
  std::int32_t rows = 0;
  std::int32_t width = 0;  // number fields
  std::int32_t height = 0;
  std::vector<LayoutItem> members;  // groups
};

struct DialogLayout {
  std::vector<LayoutItem> items;
};

// Builders for layouts written in code; a resource reader may fill the fields as it likes.
LayoutItem layoutGadget(GadgetType kind, std::int32_t id, std::string text = {});
LayoutItem layoutGroup(std::int32_t id, std::int32_t columns, std::vector<LayoutItem> members);

// Adds every item of the layout to the dialog, groups with their members. Stops at the first
// gadget the dialog refuses and answers false; what was added before stays.
bool loadLayout(HostDialog& dialog, const DialogLayout& layout);

}  // namespace inkhost
