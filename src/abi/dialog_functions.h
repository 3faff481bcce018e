// The dialogs group of the service record: how the effect builds, fills and reads the host's
// dialogs, and how the host hands dialog events back to the effect. Both sides include this
// header. Only plain function pointers, fixed-size integers, floats, NUL-terminated UTF-8 texts
// and opaque handles cross, so the table means the same to a host written in any language.
#pragma once

#include <cstdint>

#include "abi/service_record.h"

namespace inkridge {

// A dialog as the host knows it. The effect never looks inside.
struct HostDialogHandle;
using DialogHandle = HostDialogHandle*;

// What kind of window the host makes for an effect-side dialog object.
enum DialogKind : std::int32_t {
  kPanelDialog = 1,  // lives in a host panel (the settings window), attached with attachToPanel
  kModalDialog = 2,  // opened with openModal, which returns when the dialog is closed
};

// How a real field shows its value. Degrees fields hold radians; the host converts for display.
enum RealDisplay : std::int32_t {
  kShowPlain = 0,
  kShowDistance = 1,
  kShowDegrees = 2,
};

// The one factor between degrees and radians that both halves use, so that an angle typed into
// the panel and one read from a settings file are stored alike to the last bit.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// Button sets for addStandardButtons (combinable): the accept button sends command 1, the
// cancel button command 2.
enum StandardButtons : std::int32_t {
  kAcceptButton = 1,
  kCancelButton = 2,
};

inline constexpr std::int32_t kAcceptCommand = 1;
inline constexpr std::int32_t kCancelCommand = 2;

// What the host asks of an effect dialog through its message route.
enum DialogMessageKind : std::int32_t {
  kBuildLayout = 1,   // add the gadgets; the effect builds at most once per dialog
  kFillValues = 2,    // set every gadget from the effect's data
  kCommand = 3,       // the user changed or pressed gadget `gadgetId`
  kHostQuery = 4,     // a host question `queryId` with `detail`; unknown ones are answered yes
  kCloseRequest = 5,  // the user wants the window closed; an answer of yes refuses that
  kClosed = 6,        // the window has closed; the answer is ignored
};

struct DialogMessage {
  std::int32_t kind;      // DialogMessageKind
  std::int32_t gadgetId;  // kCommand
  std::int32_t queryId;   // kHostQuery
  const void* detail;     // kHostQuery; null otherwise
};

// The effect's side of a dialog's message route: the host calls it with the object that it was
// given at createDialog. Nonzero means yes.
using DialogRoute = std::int32_t (*)(void* dialogObject, const DialogMessage* message);

// Every operation that answers int32 answers nonzero for success and 0 for failure; an unknown
// handle or a gadget id that the dialog does not hold is a failure, never a crash.
struct DialogFunctions {
  // Lifecycle.
  DialogHandle (*createDialog)(std::int32_t kind, void* dialogObject, DialogRoute route);
  void (*destroyDialog)(DialogHandle dialog);
  // The effect-side object given at createDialog, or null for a handle the host does not know.
  void* (*dialogObject)(DialogHandle dialog);
  // Puts a panel dialog into the host panel named by `panel`; `slot` is the host's own detail.
  // Both come unchanged from the host's create-dialog callback.
  std::int32_t (*attachToPanel)(void* panel, void* slot, DialogHandle dialog);
  std::int32_t (*setTitle)(DialogHandle dialog, const char* title);
  // Shows a modal dialog at (x, y), -1 for the host's choice, and returns when it has closed.
  std::int32_t (*openModal)(DialogHandle dialog, std::int32_t x, std::int32_t y);
  std::int32_t (*close)(DialogHandle dialog);

  // Layout `layoutId` of a resource that the resources group loaded; its title, if it has one,
  // becomes the dialog's title.
  std::int32_t (*loadLayout)(DialogHandle dialog, const HostResource* resource,
                             std::int32_t layoutId, std::int32_t flags);
  std::int32_t (*addGroup)(DialogHandle dialog, std::int32_t id, std::int32_t layoutFlags,
                           std::int32_t columns, std::int32_t rows, const char* title);
  std::int32_t (*closeGroup)(DialogHandle dialog);
  std::int32_t (*addLabel)(DialogHandle dialog, std::int32_t id, std::int32_t layoutFlags,
                           const char* text);
  std::int32_t (*addNumberField)(DialogHandle dialog, std::int32_t id, std::int32_t layoutFlags,
                                 std::int32_t width, std::int32_t height);
  std::int32_t (*addStandardButtons)(DialogHandle dialog, std::int32_t buttonSet);
  std::int32_t (*addPopupEntry)(DialogHandle dialog, std::int32_t popupId, std::int32_t index,
                                const char* text);

  // Gadget values. Setting a number field as integer or real makes it that kind of field.
  std::int32_t (*setInteger)(DialogHandle dialog, std::int32_t id, std::int32_t value,
                             std::int32_t minimum, std::int32_t maximum, std::int32_t step);
  std::int32_t (*setReal)(DialogHandle dialog, std::int32_t id, float value, float minimum,
                          float maximum, float step, std::int32_t display);
  std::int32_t (*setYesNo)(DialogHandle dialog, std::int32_t id, std::int32_t value);
  std::int32_t (*getInteger)(DialogHandle dialog, std::int32_t id, std::int32_t* value);
  std::int32_t (*getReal)(DialogHandle dialog, std::int32_t id, float* value);
  std::int32_t (*getYesNo)(DialogHandle dialog, std::int32_t id, std::int32_t* value);
};

}  // namespace inkridge
