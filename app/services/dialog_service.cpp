#include "services/dialog_service.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "services/dialog_layout.h"
#include "services/resource_service.h"
#include "services/settings_window.h"

namespace inkhost {
namespace {

using inkridge::DialogHandle;

struct DialogState {
  std::map<const HostDialog*, std::unique_ptr<HostDialog>> dialogs;
  DialogFrontEnd* frontEnd = nullptr;
  std::int64_t failureCountdown = 0;  // > 0: that many operations until one fails
};

DialogState& state() {
  static DialogState dialogs;
  return dialogs;
}

bool refuseThisOperation() {
  DialogState& dialogs = state();
  return dialogs.failureCountdown > 0 && --dialogs.failureCountdown == 0;
}

// The dialog for one operation that the effect asks for; null when the handle names none or the
// operation is one that must fail.
HostDialog* operable(DialogHandle handle) {
  if (refuseThisOperation()) return nullptr;
  return findDialog(handle);
}

// The table's operations answer the effect in plain values: nothing the host throws may reach
// it.
template <class Operation>
std::int32_t answer(Operation operation) {
  try {
    return operation() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

DialogHandle createDialog(std::int32_t kind, void* dialogObject, inkridge::DialogRoute route) {
  if ((kind != inkridge::kPanelDialog && kind != inkridge::kModalDialog) || route == nullptr) {
    return nullptr;
  }
  try {
    auto dialog =
        std::make_unique<HostDialog>(static_cast<inkridge::DialogKind>(kind), dialogObject, route);
    HostDialog* created = dialog.get();
    state().dialogs.emplace(created, std::move(dialog));
    return reinterpret_cast<DialogHandle>(created);
  } catch (...) {
    return nullptr;
  }
}

void destroyDialog(DialogHandle handle) {
  state().dialogs.erase(reinterpret_cast<const HostDialog*>(handle));
}

void* dialogObject(DialogHandle handle) {
  const HostDialog* dialog = findDialog(handle);
  return dialog == nullptr ? nullptr : dialog->effectObject();
}

std::int32_t attachToPanel(void* panel, void*, DialogHandle handle) {
  return answer([&] {
    if (refuseThisOperation()) return false;
    SettingsWindow* window = SettingsWindow::find(panel);
    return window != nullptr && window->attach(handle);
  });
}

std::int32_t setTitle(DialogHandle handle, const char* title) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr || title == nullptr) return false;
    dialog->setTitle(title);
    return true;
  });
}

// The user works in the dialog through the front end until it is closed; a front end that
// gives up early counts as the user closing the window, and one that throws as a failed open.
std::int32_t openModal(DialogHandle handle, std::int32_t, std::int32_t) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    DialogFrontEnd* frontEnd = state().frontEnd;
    if (dialog == nullptr || frontEnd == nullptr) return false;
    if (dialog->kind() != inkridge::kModalDialog || dialog->isOpen()) return false;
    if (!dialog->show()) {
      dialog->closeWindow();
      return false;
    }
    bool ranToEnd = true;
    try {
      frontEnd->runModal(*dialog);
    } catch (...) {
      ranToEnd = false;
    }
    dialog = findDialog(handle);
    if (dialog != nullptr && dialog->isOpen()) {
      if (ranToEnd) dialog->requestClose();
      dialog->closeWindow();
    }
    return ranToEnd;
  });
}

std::int32_t close(DialogHandle handle) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr) return false;
    dialog->closeWindow();
    return true;
  });
}

std::int32_t loadLayoutResource(DialogHandle handle, const inkridge::HostResource* loaded,
                                std::int32_t layoutId, std::int32_t) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    const Resource* resource = objectOf<const Resource>(loaded);
    if (dialog == nullptr || resource == nullptr) return false;
    const auto layout = resource->layouts.find(layoutId);
    return layout != resource->layouts.end() && loadLayout(*dialog, layout->second.layout);
  });
}

std::int32_t addGroup(DialogHandle handle, std::int32_t id, std::int32_t layoutFlags,
                      std::int32_t columns, std::int32_t rows, const char* title) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr || title == nullptr || columns < 0 || rows < 0) return false;
    Gadget group = makeGadget(GadgetType::group, id, title, layoutFlags);
    group.columns = columns;
    group.rows = rows;
    return dialog->add(std::move(group));
  });
}

std::int32_t closeGroup(DialogHandle handle) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    return dialog != nullptr && dialog->closeGroup();
  });
}

std::int32_t addLabel(DialogHandle handle, std::int32_t id, std::int32_t layoutFlags,
                      const char* text) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr || text == nullptr) return false;
    return dialog->add(makeGadget(GadgetType::label, id, text, layoutFlags));
  });
}

std::int32_t addNumberField(DialogHandle handle, std::int32_t id, std::int32_t layoutFlags,
                            std::int32_t width, std::int32_t height) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr || width < 0 || height < 0) return false;
    Gadget field = makeGadget(GadgetType::numberField, id, {}, layoutFlags);
    field.width = width;
    field.height = height;
    return dialog->add(std::move(field));
  });
}

std::int32_t addStandardButtons(DialogHandle handle, std::int32_t buttonSet) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    return dialog != nullptr && dialog->addStandardButtons(buttonSet);
  });
}

std::int32_t addPopupEntry(DialogHandle handle, std::int32_t popupId, std::int32_t index,
                           const char* text) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    return dialog != nullptr && text != nullptr && dialog->addPopupEntry(popupId, index, text);
  });
}

std::int32_t setInteger(DialogHandle handle, std::int32_t id, std::int32_t value,
                        std::int32_t minimum, std::int32_t maximum, std::int32_t step) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    return dialog != nullptr && dialog->setInteger(id, value, minimum, maximum, step);
  });
}

std::int32_t setReal(DialogHandle handle, std::int32_t id, float value, float minimum,
                     float maximum, float step, std::int32_t display) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr) return false;
    if (display != inkridge::kShowPlain && display != inkridge::kShowDistance &&
        display != inkridge::kShowDegrees) {
      return false;
    }
    const RealDisplay shownAs = display == inkridge::kShowDegrees    ? RealDisplay::degrees
                                : display == inkridge::kShowDistance ? RealDisplay::distance
                                                                     : RealDisplay::plain;
    return dialog->setReal(id, value, minimum, maximum, step, shownAs);
  });
}

std::int32_t setYesNo(DialogHandle handle, std::int32_t id, std::int32_t value) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    return dialog != nullptr && dialog->setYesNo(id, value != 0);
  });
}

// The reads write through the caller's pointer only when they succeed.
template <class Value, class Read>
std::int32_t readInto(DialogHandle handle, std::int32_t id, Value* destination, Read read) {
  return answer([&] {
    HostDialog* dialog = operable(handle);
    if (dialog == nullptr || destination == nullptr) return false;
    const auto value = (dialog->*read)(id);
    if (!value) return false;
    *destination = static_cast<Value>(*value);
    return true;
  });
}

std::int32_t getInteger(DialogHandle handle, std::int32_t id, std::int32_t* value) {
  return readInto(handle, id, value, &HostDialog::integerValue);
}

std::int32_t getReal(DialogHandle handle, std::int32_t id, float* value) {
  return readInto(handle, id, value, &HostDialog::realValue);
}

std::int32_t getYesNo(DialogHandle handle, std::int32_t id, std::int32_t* value) {
  return readInto(handle, id, value, &HostDialog::yesNoValue);
}

const inkridge::DialogFunctions kFunctions{
    .createDialog = &createDialog,
    .destroyDialog = &destroyDialog,
    .dialogObject = &dialogObject,
    .attachToPanel = &attachToPanel,
    .setTitle = &setTitle,
    .openModal = &openModal,
    .close = &close,
    .loadLayout = &loadLayoutResource,
    .addGroup = &addGroup,
    .closeGroup = &closeGroup,
    .addLabel = &addLabel,
    .addNumberField = &addNumberField,
    .addStandardButtons = &addStandardButtons,
    .addPopupEntry = &addPopupEntry,
    .setInteger = &setInteger,
    .setReal = &setReal,
    .setYesNo = &setYesNo,
    .getInteger = &getInteger,
    .getReal = &getReal,
    .getYesNo = &getYesNo,
};

}  // namespace

const inkridge::DialogFunctions& dialogFunctions() { return kFunctions; }

HostDialog* findDialog(DialogHandle handle) {
  auto& dialogs = state().dialogs;
  const auto found = dialogs.find(reinterpret_cast<const HostDialog*>(handle));
  return found == dialogs.end() ? nullptr : found->second.get();
}

std::size_t liveDialogs() { return state().dialogs.size(); }

DialogFrontEnd* dialogFrontEnd() { return state().frontEnd; }

void setDialogFrontEnd(DialogFrontEnd* frontEnd) { state().frontEnd = frontEnd; }

ScopedDialogFrontEnd::ScopedDialogFrontEnd(DialogFrontEnd& frontEnd) : previous_(dialogFrontEnd()) {
  setDialogFrontEnd(&frontEnd);
}

ScopedDialogFrontEnd::~ScopedDialogFrontEnd() { setDialogFrontEnd(previous_); }

void failDialogOperation(std::int64_t n) { state().failureCountdown = n > 0 ? n : 0; }

}  // namespace inkhost
