// Shows the host's dialogs on a terminal: lists a dialog's gadgets with their values and reads
// the user's edits as lines of text. Modal dialogs that the effect opens (the parameter dialog)
// run nested inside the panel's session.
//
//   set ID VALUE   number field (in the unit shown), yes/no box (yes/no), popup (entry number
//                  or name)
//   press ID       button;  ok / cancel press the standard buttons
//   show           list the dialog again
//   done           close the dialog (the panel: end the session)
#pragma once

#include <iosfwd>
#include <string>

#include "services/dialog_view.h"

namespace inkcli {

class TerminalFrontEnd : public inkhost::DialogFrontEnd {
 public:
  TerminalFrontEnd(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  // Runs a modal dialog until it closes or the input ends.
  void runModal(inkhost::DialogView& dialog) override;
  // Runs the panel until the user is done; false when the input ended first.
  bool runPanel(inkhost::DialogView& panel);

  // The dialog as the terminal shows it.
  static std::string describe(const inkhost::DialogView& dialog);

 private:
  enum class Outcome { keepGoing, done, inputEnded };

  Outcome session(inkhost::DialogView& dialog, bool modal);
  Outcome perform(inkhost::DialogView& dialog, const std::string& line, bool modal);
  bool set(inkhost::DialogView& dialog, std::int32_t id, const std::string& value);

  std::istream& in_;
  std::ostream& out_;
};

}  // namespace inkcli
