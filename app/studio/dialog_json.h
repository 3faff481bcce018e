// The host's dialogs as the studio's page sees them: a dialog's gadgets as JSON, in layout
// order, and the page's edits (JSON values) passed on to the dialog's gadgets. The page builds
// its panel and modal dialogs from this description alone.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "services/dialog_view.h"

namespace inkhost {

// {"title": ..., "gadgets": [{"type", "id", "parent", "text", ...}]}. Number fields carry
// "value", "minimum", "maximum" (null when there is no limit), "step" and "unit" in the unit
// shown; popups their "entries" ({"index", "text"}) and chosen "value".
nlohmann::json describeDialog(const DialogView& dialog);

// An edit the page asked for that the dialog cannot take, with the HTTP status it earns.
struct EditRefusal {
  int status = 400;
  std::string message;
};

// Gives the gadget `id` the value: a number field a number (a whole one for an integer
// field), a yes/no box true or false, a popup an entry's index or name. Refuses unknown
// gadgets and values of the wrong type; an edit the effect refuses is refused too.
std::optional<EditRefusal> enterValue(DialogView& dialog, std::int32_t id,
                                      const nlohmann::json& value);
std::optional<EditRefusal> pressButton(DialogView& dialog, std::int32_t id);

}  // namespace inkhost
