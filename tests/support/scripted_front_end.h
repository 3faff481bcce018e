// A front end that plays a script instead of a user: each modal dialog that opens takes the next
// step of the script, which edits and clicks through the dialog's view. What every modal dialog
// showed when it opened is kept for inspection.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/dialog_view.h"
#include "services/gadget.h"

namespace inkhost {

class ScriptedFrontEnd : public DialogFrontEnd {
 public:
  using Step = std::function<void(DialogView& dialog)>;

  // What a modal dialog looked like when the front end was asked to run it.
  struct Showing {
    std::string title;
    std::vector<Gadget> gadgets;
  };

  // The step for the next modal dialog that opens. A dialog that opens with no step left is
  // closed as a user would close its window.
  void then(Step step) { steps_.push_back(std::move(step)); }

  void runModal(DialogView& dialog) override;

  const std::vector<Showing>& shown() const { return shown_; }

 private:
  std::deque<Step> steps_;
  std::vector<Showing> shown_;
};

}  // namespace inkhost
