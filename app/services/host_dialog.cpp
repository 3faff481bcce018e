/*
 * Keeps a dialog as a flat list of gadgets and exchanges values and messages with the effect. The
 * list grows through add, where the stack of open groups decides each new gadget's parent. A
 * user's edit is looked up through editable, stored in the gadget and then sent to the effect as a
 * command. Every message leaves through send, and edits and commands are refused while the window
 * is closed.
 */
#include "services/host_dialog.h"

#include <limits>
#include <utility>

namespace inkhost {
namespace {

// Also negated for the lower limit, which fits because the negative range is the larger one.
constexpr std::int32_t kWidestPopupLimit = std::numeric_limits<std::int32_t>::max();

// An integer field's limits came from 32-bit integers, so the comparisons in double and the casts
// back are exact. With limits 0 to 10, 12 becomes 10 and -3 becomes 0.
std::int32_t clampInteger(std::int32_t value, const Gadget& field) {
  if (value < field.minimum) return static_cast<std::int32_t>(field.minimum);
  if (value > field.maximum) return static_cast<std::int32_t>(field.maximum);
  return value;
}

// Reversed or NaN limits would leave a field that no entry can satisfy.
bool validLimits(double minimum, double maximum) { return minimum <= maximum; }

}  // namespace

HostDialog::HostDialog(inkridge::DialogKind kind, void* effectObject, inkridge::DialogRoute route)
    : kind_(kind), effectObject_(effectObject), route_(route) {}

bool HostDialog::add(Gadget gadget) {
  if (gadget.id != 0 && find(gadget.id) != nullptr) return false;
  // Taken before a group is itself opened, so a group's parent is the one around it. A label added
  // right after a group at position 0 gets parent 0.
  gadget.parent = openGroups_.empty() ? -1 : openGroups_.back();
  switch (gadget.type) {
    case GadgetType::yesNoBox:
      gadget.valueType = ValueType::yesNo;
      break;
    case GadgetType::popup:
      gadget.valueType = ValueType::integer;
      gadget.minimum = -kWidestPopupLimit;
      gadget.maximum = kWidestPopupLimit;
      gadget.step = 1;
      break;
    default:
      gadget.valueType = ValueType::none;
      break;
  }
  // Read before the move below empties the gadget's strings and lists. A position is pushed rather
  // than a pointer, since gadgets_ may reallocate as it grows.
  const bool isGroup = gadget.type == GadgetType::group;
  gadgets_.push_back(std::move(gadget));
  if (isGroup) openGroups_.push_back(static_cast<int>(gadgets_.size()) - 1);
  return true;
}

bool HostDialog::closeGroup() {
  if (openGroups_.empty()) return false;
  openGroups_.pop_back();
  return true;
}

bool HostDialog::addStandardButtons(std::int32_t buttonSet) {
  const bool accept = (buttonSet & inkridge::kAcceptButton) != 0;
  const bool cancel = (buttonSet & inkridge::kCancelButton) != 0;
  if (buttonSet & ~(inkridge::kAcceptButton | inkridge::kCancelButton)) return false;
  if (!accept && !cancel) return false;
  // Both ids are checked before either button is added, so a refusal leaves the dialog unchanged.
  if ((accept && find(inkridge::kAcceptCommand) != nullptr) ||
      (cancel && find(inkridge::kCancelCommand) != nullptr)) {
    return false;
  }
  if (accept) add(makeGadget(GadgetType::button, inkridge::kAcceptCommand, "OK"));
  if (cancel) add(makeGadget(GadgetType::button, inkridge::kCancelCommand, "Cancel"));
  return true;
}

bool HostDialog::addPopupEntry(std::int32_t popupId, std::int32_t index, std::string text) {
  Gadget* popup = find(popupId);
  if (popup == nullptr || popup->type != GadgetType::popup) return false;
  // An index already listed gets the new text and keeps its place in the order.
  for (PopupEntry& entry : popup->entries) {
    if (entry.index == index) {
      entry.text = std::move(text);
      return true;
    }
  }
  popup->entries.push_back({index, std::move(text)});
  return true;
}

bool HostDialog::setInteger(std::int32_t id, std::int32_t value, std::int32_t minimum,
                            std::int32_t maximum, std::int32_t step) {
  Gadget* gadget = find(id);
  if (gadget == nullptr || !validLimits(minimum, maximum)) return false;
  if (gadget->type != GadgetType::numberField && gadget->type != GadgetType::popup) return false;
  // A number field may change from real to integer here; for a popup this replaces the wide limits
  // that add gave it.
  gadget->valueType = ValueType::integer;
  gadget->integer = value;
  gadget->minimum = minimum;
  gadget->maximum = maximum;
  gadget->step = step;
  gadget->display = RealDisplay::plain;
  return true;
}

bool HostDialog::setReal(std::int32_t id, float value, float minimum, float maximum, float step,
                         RealDisplay display) {
  Gadget* gadget = find(id);
  if (gadget == nullptr || gadget->type != GadgetType::numberField) return false;
  if (!validLimits(minimum, maximum)) return false;
  gadget->valueType = ValueType::real;
  gadget->real = value;
  gadget->minimum = minimum;
  gadget->maximum = maximum;
  gadget->step = step;
  gadget->display = display;
  return true;
}

bool HostDialog::setYesNo(std::int32_t id, bool value) {
  Gadget* gadget = find(id);
  if (gadget == nullptr || gadget->type != GadgetType::yesNoBox) return false;
  gadget->yesNo = value;
  return true;
}

std::optional<std::int32_t> HostDialog::integerValue(std::int32_t id) const {
  const Gadget* field = gadget(id);
  if (field == nullptr || field->valueType != ValueType::integer) return std::nullopt;
  return field->integer;
}

std::optional<float> HostDialog::realValue(std::int32_t id) const {
  const Gadget* field = gadget(id);
  if (field == nullptr || field->valueType != ValueType::real) return std::nullopt;
  return field->real;
}

std::optional<bool> HostDialog::yesNoValue(std::int32_t id) const {
  const Gadget* box = gadget(id);
  if (box == nullptr || box->valueType != ValueType::yesNo) return std::nullopt;
  return box->yesNo;
}

bool HostDialog::show() {
  if (!send(inkridge::kBuildLayout)) return false;
  // Set before the values are asked for, so the window stays open even when show answers false
  // because refresh failed.
  open_ = true;
  return refresh();
}

bool HostDialog::refresh() { return send(inkridge::kFillValues); }

void HostDialog::closeWindow() {
  if (!open_) return;
  // Cleared before sending, so a closeWindow called from the effect's handler returns at once and
  // does not send kClosed again.
  open_ = false;
  send(inkridge::kClosed);
}

bool HostDialog::sendCommand(std::int32_t gadgetId) {
  if (!open_ || gadget(gadgetId) == nullptr) return false;
  return send(inkridge::kCommand, gadgetId);
}

const Gadget* HostDialog::gadget(std::int32_t id) const {
  // Many gadgets may share id 0, so it never finds one.
  if (id == 0) return nullptr;
  for (const Gadget& candidate : gadgets_) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

bool HostDialog::enterInteger(std::int32_t fieldId, std::int32_t value) {
  Gadget* field = editable(fieldId, GadgetType::numberField, ValueType::integer);
  if (field == nullptr) return false;
  // Stored before the command goes out, so the effect reads the new value while handling it.
  field->integer = clampInteger(value, *field);
  return send(inkridge::kCommand, fieldId);
}

bool HostDialog::enterReal(std::int32_t fieldId, double shownValue) {
  Gadget* field = editable(fieldId, GadgetType::numberField, ValueType::real);
  if (field == nullptr) return false;
  field->real = realFromShown(*field, shownValue);
  return send(inkridge::kCommand, fieldId);
}

bool HostDialog::enterYesNo(std::int32_t boxId, bool value) {
  Gadget* box = editable(boxId, GadgetType::yesNoBox, ValueType::yesNo);
  if (box == nullptr) return false;
  box->yesNo = value;
  return send(inkridge::kCommand, boxId);
}

bool HostDialog::choose(std::int32_t popupId, std::int32_t entryIndex) {
  Gadget* popup = editable(popupId, GadgetType::popup, ValueType::integer);
  if (popup == nullptr) return false;
  // The limits are not consulted: an index is accepted only if an entry carries it.
  bool listed = false;
  for (const PopupEntry& entry : popup->entries) listed = listed || entry.index == entryIndex;
  if (!listed) return false;
  popup->integer = entryIndex;
  return send(inkridge::kCommand, popupId);
}

bool HostDialog::press(std::int32_t buttonId) {
  if (editable(buttonId, GadgetType::button, ValueType::none) == nullptr) return false;
  return send(inkridge::kCommand, buttonId);
}

void HostDialog::requestClose() {
  // A nonzero answer ends the request without touching the dialog again; on zero, or without a
  // route, the window closes here.
  if (!open_ || send(inkridge::kCloseRequest)) return;
  closeWindow();
}

Gadget* HostDialog::find(std::int32_t id) { return const_cast<Gadget*>(gadget(id)); }

// The value type is checked too, so a number field set as a real refuses enterInteger, and one not
// yet set refuses both kinds of entry.
Gadget* HostDialog::editable(std::int32_t id, GadgetType type, ValueType valueType) {
  Gadget* candidate = find(id);
  if (!open_ || candidate == nullptr) return nullptr;
  if (candidate->type != type || candidate->valueType != valueType) return nullptr;
  return candidate;
}

bool HostDialog::send(std::int32_t messageKind, std::int32_t gadgetId) {
  if (route_ == nullptr) return false;
  // Lives on the stack, so the effect may use the message only until the route returns.
  const inkridge::DialogMessage message{messageKind, gadgetId, 0, nullptr};
  return route_(effectObject_, &message) != 0;
}

}  // namespace inkhost
