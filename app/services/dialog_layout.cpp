#include "services/dialog_layout.h"

#include <utility>

namespace inkhost {
namespace {

bool addItem(HostDialog& dialog, const LayoutItem& item) {
  Gadget gadget = makeGadget(item.kind, item.id, item.text, item.layoutFlags);
  gadget.columns = item.columns;
  gadget.rows = item.rows;
  gadget.width = item.width;
  gadget.height = item.height;
  if (!dialog.add(std::move(gadget))) return false;
  if (item.kind != GadgetType::group) return true;
  for (const LayoutItem& member : item.members) {
    if (!addItem(dialog, member)) return false;
  }
  return dialog.closeGroup();
}

}  // namespace

LayoutItem layoutGadget(GadgetType kind, std::int32_t id, std::string text) {
  LayoutItem item;
  item.kind = kind;
  item.id = id;
  item.text = std::move(text);
  return item;
}

LayoutItem layoutGroup(std::int32_t id, std::int32_t columns, std::vector<LayoutItem> members) {
  LayoutItem group = layoutGadget(GadgetType::group, id);
  group.columns = columns;
  group.members = std::move(members);
  return group;
}

bool loadLayout(HostDialog& dialog, const DialogLayout& layout) {
  for (const LayoutItem& item : layout.items) {
    if (!addItem(dialog, item)) return false;
  }
  return true;
}

}  // namespace inkhost
