#include "support/scripted_front_end.h"

namespace inkhost {

void ScriptedFrontEnd::runModal(DialogView& dialog) {
  shown_.push_back({dialog.title(), dialog.gadgets()});
  if (steps_.empty()) {
    dialog.requestClose();
    return;
  }
  const Step step = std::move(steps_.front());
  steps_.pop_front();
  step(dialog);
}

}  // namespace inkhost
