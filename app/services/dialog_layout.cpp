#include "services/dialog_layout.h"

namespace inkhost {
namespace {

// A resource tells real fields from integer fields; to the dialog both are number fields,
// made one or the other by the value the effect sets.
GadgetType gadgetTypeOf(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::group:
      return GadgetType::group;
    case GadgetKind::label:
      return GadgetType::label;
    case GadgetKind::realField:
    case GadgetKind::integerField:
      return GadgetType::numberField;
    case GadgetKind::checkBox:
      return GadgetType::yesNoBox;
    case GadgetKind::popup:
      return GadgetType::popup;
    case GadgetKind::button:
      return GadgetType::button;
  }
  return GadgetType::label;
}

bool addItem(HostDialog& dialog, const LayoutItem& item) {
  Gadget gadget = makeGadget(gadgetTypeOf(item.kind), item.id, item.text);
  gadget.columns = item.columns;
  if (!dialog.add(std::move(gadget))) return false;
  if (item.kind != GadgetKind::group) return true;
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
