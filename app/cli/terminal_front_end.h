// Shows the host's dialogs on a terminal: lists a dialog's gadgets with their values and reads
// the user's edits as lines of text. Modal dialogs that the effect opens (the parameter dialog)
// run nested inside the panel's session.
//
//   set ID VALUE   number field (in the unit shown), yes/no box (yes/no), popup (entry number
//                  or name)
//   press ID       button;  ok / cancel press the standard buttons
//   show           list the dialog again
//   done           close the dialog, in a parameter dialog keeping its values as ok does; in
//                  the panel: end the session to save
//   quit           end the session, leaving the panel's edits unsaved (as the input ending does)
//
// ID is a gadget's number or the label it goes by (set Radius 1.5).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "services/dialog_view.h"

namespace inkhost {

// How the user left the panel: only `done` asks for the result.
enum class PanelExit { done, quit, inputEnded };

class TerminalFrontEnd : public DialogFrontEnd {
 public:
  // Prompts and listings go to `out`, the user's terminal.
  TerminalFrontEnd(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  // Runs a modal dialog until it closes or the input ends.
  void runModal(DialogView& dialog) override;
  // Runs the panel until the user is done or quits, or the input ends.
  PanelExit runPanel(DialogView& panel);

  // The dialog as the terminal shows it.
  static std::string describe(const DialogView& dialog);

 private:
  enum class Outcome { keepGoing, done, quit, inputEnded };

  Outcome session(DialogView& dialog, bool modal);
  Outcome perform(DialogView& dialog, const std::string& line, bool modal);
  bool set(DialogView& dialog, std::int32_t id, const std::string& value);

  std::istream& in_;
  std::ostream& out_;
  bool quitting_ = false;  // a quit typed in a modal dialog ends the panel's session too
};

}  // namespace inkhost
