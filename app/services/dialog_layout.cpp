#include "services/dialog_layout.h"

namespace inkhost {
namespace {

bool addItem(HostDialog& dialog, const LayoutItem& item) {
  Gadget gadget = makeGadget(item.type, item.id, item.text);
  gadget.columns = item.columns;
  if (!dialog.add(std::move(gadget))) return false;
  if (item.type != GadgetType::group) return true;
  for (const LayoutItem& member : item.children) {
    if (!addItem(dialog, member)) return false;
  }
  return dialog.closeGroup();
}

}  // namespace

bool loadLayout(HostDialog& dialog, const DialogLayout& layout) {
  if (!layout.title.empty()) dialog.setTitle(layout.title);
  for (const LayoutItem& item : layout.items) {
    if (!addItem(dialog, item)) return false;
  }
  return true;
}

}  // namespace inkhost
