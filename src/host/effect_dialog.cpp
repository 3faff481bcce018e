/*
 * Carries messages from the host to an EffectDialog and calls from the dialog back to the host.
 * The constructor gives the host the object and route(); route() turns each message into a
 * dispatch() call, which picks the virtual operation a derived dialog may override. In the other
 * direction the gadget methods need a non-null handle_ and go through callHost, which looks up the
 * dialogs table afresh and reports a missing table, a missing operation and a zero answer alike as
 * false.
 */
#include "host/effect_dialog.h"

#include "host/host_api.h"

namespace inkridge {
namespace {

// The cast fits only ServiceTable::dialogs. The result may be null, so callers test it before use.
const DialogFunctions* dialogFunctions() {
  return static_cast<const DialogFunctions*>(serviceTable(serviceRecord(), ServiceTable::dialogs));
}

// Calls one operation of the dialogs group; a host without that operation fails it.
template <class Operation, class... Arguments>
bool callHost(Operation DialogFunctions::*operation, Arguments... arguments) {
  const DialogFunctions* dialogs = dialogFunctions();
  if (dialogs == nullptr || dialogs->*operation == nullptr) return false;
  return (dialogs->*operation)(arguments...) != 0;
}

}  // namespace

EffectDialog::EffectDialog(DialogKind kind) {
  const DialogFunctions* dialogs = dialogFunctions();
  if (dialogs != nullptr && dialogs->createDialog != nullptr) {
    // route() casts the void pointer back to EffectDialog*, so exactly that pointer type must go
    // in. The derived part does not exist yet: a message handled during this call would run the
    // base operations, and handle_ stays null until it returns.
    handle_ = dialogs->createDialog(kind, static_cast<EffectDialog*>(this), &EffectDialog::route);
  }
}

// The derived part is already gone here, so a message sent during destroyDialog would reach the
// base operations, such as the empty windowClosed().
EffectDialog::~EffectDialog() {
  const DialogFunctions* dialogs = dialogFunctions();
  if (handle_ != nullptr && dialogs != nullptr && dialogs->destroyDialog != nullptr) {
    dialogs->destroyDialog(handle_);
  }
}

EffectDialog* EffectDialog::behind(DialogHandle handle) {
  const DialogFunctions* dialogs = dialogFunctions();
  if (handle == nullptr || dialogs == nullptr || dialogs->dialogObject == nullptr) return nullptr;
  // The cast relies on the host giving back the pointer it got in the constructor, which was an
  // EffectDialog*.
  return static_cast<EffectDialog*>(dialogs->dialogObject(handle));
}

bool EffectDialog::buildLayout() { return true; }

bool EffectDialog::fillValues() { return true; }

bool EffectDialog::answerHostQuery(std::int32_t, const void*) { return true; }

bool EffectDialog::handleCommand(std::int32_t, const DialogMessage&) { return true; }

bool EffectDialog::refusesClose() { return false; }

void EffectDialog::windowClosed() {}

bool EffectDialog::dispatch(const DialogMessage& message) {
  switch (message.kind) {
    case kBuildLayout:
      // Building twice would add every gadget again; a later request gets the first answer.
      if (layout_ == Layout::notBuilt) layout_ = buildLayout() ? Layout::built : Layout::failed;
      // When buildLayout() returns false the state becomes failed, which also differs from
      // notBuilt: later requests answer no without another attempt.
      return layout_ == Layout::built;
    case kFillValues:
      return fillValues();
    case kCommand:
      return handleCommand(message.gadgetId, message);
    case kHostQuery:
      return answerHostQuery(message.queryId, message.detail);
    case kCloseRequest:
      // Here yes means stay open: true from refusesClose() reaches the host as 1. An exception in
      // it becomes 0 in route(), which counts as no refusal.
      return refusesClose();
    case kClosed:
      windowClosed();
      return true;
    default:
      return false;
  }
}

// No exception may cross into the host: whatever the dialog could not finish answers no.
std::int32_t EffectDialog::route(void* dialogObject, const DialogMessage* message) {
  if (dialogObject == nullptr || message == nullptr) return 0;
  try {
    return static_cast<EffectDialog*>(dialogObject)->dispatch(*message) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Only asks the host to close. The object and handle_ remain, and the host dialog is destroyed in
// the destructor.
bool EffectDialog::close() {
  return handle_ != nullptr && callHost(&DialogFunctions::close, handle_);
}

bool EffectDialog::setTitle(const char* title) {
  return handle_ != nullptr && callHost(&DialogFunctions::setTitle, handle_, title);
}

bool EffectDialog::loadLayout(const HostResource* resource, std::int32_t layoutId,
                              std::int32_t flags) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::loadLayout, handle_, resource, layoutId, flags);
}

bool EffectDialog::addGroup(std::int32_t id, std::int32_t layoutFlags, std::int32_t columns,
                            std::int32_t rows, const char* title) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::addGroup, handle_, id, layoutFlags, columns, rows, title);
}

bool EffectDialog::closeGroup() {
  return handle_ != nullptr && callHost(&DialogFunctions::closeGroup, handle_);
}

bool EffectDialog::addLabel(std::int32_t id, std::int32_t layoutFlags, const char* text) {
  return handle_ != nullptr && callHost(&DialogFunctions::addLabel, handle_, id, layoutFlags, text);
}

bool EffectDialog::addNumberField(std::int32_t id, std::int32_t layoutFlags, std::int32_t width,
                                  std::int32_t height) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::addNumberField, handle_, id, layoutFlags, width, height);
}

bool EffectDialog::addStandardButtons(std::int32_t buttonSet) {
  return handle_ != nullptr && callHost(&DialogFunctions::addStandardButtons, handle_, buttonSet);
}

bool EffectDialog::addPopupEntry(std::int32_t popupId, std::int32_t index, const char* text) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::addPopupEntry, handle_, popupId, index, text);
}

bool EffectDialog::setInteger(std::int32_t id, std::int32_t value, std::int32_t minimum,
                              std::int32_t maximum, std::int32_t step) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::setInteger, handle_, id, value, minimum, maximum, step);
}

bool EffectDialog::setReal(std::int32_t id, float value, float minimum, float maximum, float step,
                           RealDisplay display) {
  return handle_ != nullptr && callHost(&DialogFunctions::setReal, handle_, id, value, minimum,
                                        maximum, step, static_cast<std::int32_t>(display));
}

bool EffectDialog::setYesNo(std::int32_t id, bool value) {
  return handle_ != nullptr &&
         callHost(&DialogFunctions::setYesNo, handle_, id, static_cast<std::int32_t>(value));
}

bool EffectDialog::readInteger(std::int32_t id, std::int32_t& value) const {
  std::int32_t read = 0;
  // The host writes into a local, so a call that stores something and then fails still leaves the
  // caller's value as it was.
  if (handle_ == nullptr || !callHost(&DialogFunctions::getInteger, handle_, id, &read)) {
    return false;
  }
  value = read;
  return true;
}

bool EffectDialog::readReal(std::int32_t id, float& value) const {
  float read = 0;
  if (handle_ == nullptr || !callHost(&DialogFunctions::getReal, handle_, id, &read)) return false;
  value = read;
  return true;
}

bool EffectDialog::readYesNo(std::int32_t id, bool& value) const {
  std::int32_t read = 0;
  if (handle_ == nullptr || !callHost(&DialogFunctions::getYesNo, handle_, id, &read)) {
    return false;
  }
  // Nonzero counts as yes, so 2 reads as true just as 1 does.
  value = read != 0;
  return true;
}

bool PanelDialog::attachToPanel(void* panel, void* slot) {
  // Panel and slot come first and the handle last, unlike the gadget calls, which lead with the
  // handle.
  return handle() != nullptr && callHost(&DialogFunctions::attachToPanel, panel, slot, handle());
}

bool ModalDialog::openModal(std::int32_t x, std::int32_t y) {
  return handle() != nullptr && callHost(&DialogFunctions::openModal, handle(), x, y);
}

}  // namespace inkridge
