// What a front end (terminal, browser, test script) needs of the host's dialogs: a view of one
// dialog's gadgets and values through which it passes on the user's edits and clicks, and the
// front end's own duty of running a modal dialog until it closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/gadget.h"

namespace inkhost {

class DialogView {
 public:
  virtual ~DialogView() = default;

  virtual const std::string& title() const = 0;
  // In layout order; a group's members follow it and name it as their parent.
  virtual const std::vector<Gadget>& gadgets() const = 0;
  // The gadget with that (nonzero) id, or null.
  virtual const Gadget* gadget(std::int32_t id) const = 0;
  virtual bool isOpen() const = 0;

  // The user's edits. Each stores the value in the gadget, kept within its limits, and tells
  // the effect; the answer is false when the gadget takes no such edit or the effect refused
  // it. Reals are in the unit the field shows.
  virtual bool enterInteger(std::int32_t fieldId, std::int32_t value) = 0;
  virtual bool enterReal(std::int32_t fieldId, double shownValue) = 0;
  virtual bool enterYesNo(std::int32_t boxId, bool value) = 0;
  virtual bool choose(std::int32_t popupId, std::int32_t entryIndex) = 0;
  virtual bool press(std::int32_t buttonId) = 0;
  // The user closes the window; the effect may refuse.
  virtual void requestClose() = 0;
};

class DialogFrontEnd {
 public:
  virtual ~DialogFrontEnd() = default;
  // Shows a modal dialog and lets the user work in it until it has closed. Returning while it
  // is still open counts as the user closing the window.
  virtual void runModal(DialogView& dialog) = 0;
};

}  // namespace inkhost
