/*
 * Shows dialogs as text and carries out typed commands on them. runModal and runPanel share one
 * loop, session, which lists the dialog, reads a line and passes it to perform. For an edit,
 * perform finds the gadget with address, calls the dialog's press or goes through set, and then
 * prints the values that changed. The flag quitting_ outlives a single session, so that a quit
 * typed in a dialog run from within a command also ends the session around it.
 */
#include "cli/terminal_front_end.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "abi/dialog_functions.h"

namespace inkhost {
namespace {

// Shorter cells are padded to this width so that columns line up; a longer cell is printed whole
// and shifts the rest of its line.
constexpr std::size_t kCellWidth = 26;

const char kHelp[] =
    "  set ID VALUE   change a field, a yes/no box (yes/no) or a popup (number or name);\n"
    "                 ID is the number in brackets or the label (set Radius 1.5)\n"
    "  press ID       press a button; ok and cancel press the dialog's standard buttons\n"
    "  show           list the dialog again\n"
    "  done           in a parameter dialog the same as ok: keep its values and close it;\n"
    "                 in the panel: save and end\n"
    "  quit           end without saving\n";
const char kOpening[] = "Type \"help\" for the commands.\n";

// Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
// 0.100000001.
std::string number(double value) {
  std::ostringstream text;
  text.precision(7);
  text << value;
  return text.str();
}

// The carriage return is stripped too, so lines that end in CR LF read the same. Text of nothing
// but blanks gives an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The whole text must be a number: "12a" and "" give none. A value beyond 32 bits is brought to
// the nearest limit, so 3000000000 becomes 2147483647, but one too large for long long gives none.
std::optional<std::int32_t> parseInteger(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  value = std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(value);
}

// NaN is no number a field could hold; infinities are kept within the field's limits.
std::optional<double> parseReal(const std::string& text) {
  // For empty text strtod would stop where it started, which is also the end, and the test below
  // would accept it as 0.
  if (text.empty()) return std::nullopt;
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || std::isnan(value)) return std::nullopt;
  return value;
}

std::optional<bool> parseYesNo(const std::string& text) {
  const std::string word = lowercase(text);
  if (word == "yes" || word == "y" || word == "on" || word == "1") return true;
  if (word == "no" || word == "n" || word == "off" || word == "0") return false;
  return std::nullopt;
}

// A bound at or beyond kUnsaidLimit is left out. Limits 0 and 90 with unit " deg" give " (0 to 90
// deg)", a lower limit of 0 alone gives " (at least 0 deg)", and no limits give nothing. The unit
// brings its own leading space.
std::string range(double minimum, double maximum, const char* unit) {
  const bool low = minimum > -kUnsaidLimit;
  const bool high = maximum < kUnsaidLimit;
  if (low && high) return " (" + number(minimum) + " to " + number(maximum) + unit + ")";
  if (low) return " (at least " + number(minimum) + unit + ")";
  if (high) return " (at most " + number(maximum) + unit + ")";
  return {};
}

std::string fieldText(const Gadget& field) {
  const std::string id = "[" + std::to_string(field.id) + "] ";
  switch (field.valueType) {
    case ValueType::integer:
      return id + std::to_string(field.integer) + range(field.minimum, field.maximum, "");
    case ValueType::real: {
      const char* unit = field.display == RealDisplay::degrees    ? " deg"
                         : field.display == RealDisplay::distance ? " scene units"
                                                                  : "";
      // Value and limits both go through the shown... conversions, so they are printed in the same
      // unit as each other.
      return id + number(shownReal(field)) + unit +
             range(shownMinimum(field), shownMaximum(field), unit);
    }
    default:
      return id + "(no value)";
  }
}

// A popup set to its second entry reads like "[7] Fine  {1 Coarse, 2 Fine}". The numbers are the
// entries' own indexes, which set accepts as well as the names. A value that matches no entry is
// shown as its number.
std::string popupText(const Gadget& popup) {
  const PopupEntry* chosen = chosenEntry(popup);
  std::string text =
      "[" + std::to_string(popup.id) + "] " +
      (chosen != nullptr ? chosen->text : std::to_string(popup.integer) + " (no such entry)");
  std::string entries;
  for (const PopupEntry& entry : popup.entries) {
    entries += (entries.empty() ? "" : ", ") + std::to_string(entry.index) + " " + entry.text;
  }
  return entries.empty() ? text : text + "  {" + entries + "}";
}

std::string cellText(const Gadget& gadget) {
  switch (gadget.type) {
    case GadgetType::label:
      return gadget.text;
    case GadgetType::numberField:
      return fieldText(gadget);
    case GadgetType::yesNoBox:
      return "[" + std::to_string(gadget.id) + "] " + (gadget.yesNo ? "yes" : "no") +
             (gadget.text.empty() ? "" : "  " + gadget.text);
    case GadgetType::popup:
      return popupText(gadget);
    case GadgetType::button:
      return "[" + std::to_string(gadget.id) + "] <" + gadget.text + ">";
    case GadgetType::group:
      return gadget.text;
  }
  return {};
}

// The members of one group (or the top level, parent -1), `columns` to a line.
void describeMembers(const std::vector<Gadget>& gadgets, int parent, int depth, int columns,
                     std::ostream& out) {
  // A gadget's parent is the position of its group in the same list, so the recursion passes `i`
  // down and scans the whole list again for that group's members.
  const std::string indent(2 * depth, ' ');
  std::vector<std::string> line;
  const auto flush = [&] {
    if (line.empty()) return;
    out << indent;
    for (std::size_t i = 0; i < line.size(); ++i) {
      std::string cell = line[i];
      // The last cell of a line is not padded, which avoids trailing blanks.
      if (i + 1 < line.size() && cell.size() < kCellWidth) cell.resize(kCellWidth, ' ');
      out << cell << (i + 1 < line.size() ? " " : "");
    }
    out << '\n';
    line.clear();
  };
  for (int i = 0; i < static_cast<int>(gadgets.size()); ++i) {
    const Gadget& gadget = gadgets[static_cast<std::size_t>(i)];
    if (gadget.parent != parent) continue;
    if (gadget.type == GadgetType::group) {
      // Cells collected so far are printed before the group, so that the text keeps the order of
      // the gadgets. A group without a title adds no indentation.
      flush();
      if (!gadget.text.empty()) out << indent << gadget.text << '\n';
      describeMembers(gadgets, i, gadget.text.empty() ? depth : depth + 1, gadget.columns, out);
      continue;
    }
    line.push_back(cellText(gadget));
    // With 2 columns, three cells print as a line of two and a line of one. A column count below
    // one is taken as one.
    if (static_cast<int>(line.size()) >= std::max(columns, 1)) flush();
  }
  flush();
}

// The names a user may give a gadget: the label just before it in its group, and its own text.
std::vector<std::string> namesOf(const std::vector<Gadget>& gadgets, std::size_t position) {
  // A number field right after the label "Radius" goes by "radius". The label must be the entry
  // directly before it and have the same parent. Names are in lower case, as address compares
  // them.
  const Gadget& gadget = gadgets[position];
  std::vector<std::string> names;
  if (position > 0) {
    const Gadget& before = gadgets[position - 1];
    if (before.type == GadgetType::label && before.parent == gadget.parent) {
      names.push_back(lowercase(trimmed(before.text)));
    }
  }
  if (gadget.type != GadgetType::group && gadget.type != GadgetType::label) {
    names.push_back(lowercase(trimmed(gadget.text)));
  }
  return names;
}

// The gadget that `text` starts with, by its number or by the longest of the names it goes by,
// and what follows the name.
struct Addressed {
  std::int32_t id = 0;     // 0: none
  bool ambiguous = false;  // the longest name fits several gadgets
  std::string name;        // as typed
  std::string rest;
};

// The first word is tried as a gadget number, then the whole text is matched against names, which
// may contain blanks. With gadgets called "line" and "line width", the text "Line Width 2" picks
// the second and leaves "2" as the rest. When nothing fits, id stays 0 and name holds the first
// word for the message.
Addressed address(const DialogView& dialog, const std::string& text) {
  Addressed result;
  const std::size_t space = text.find_first_of(" \t");
  result.name = text.substr(0, space);
  result.rest = space == std::string::npos ? std::string() : trimmed(text.substr(space));
  // A number that no gadget has falls through to the names, since a name may itself begin with a
  // number.
  if (const auto id = parseInteger(result.name); id && dialog.gadget(*id) != nullptr) {
    result.id = *id;
    return result;
  }
  const std::string typed = lowercase(text);
  const std::vector<Gadget>& gadgets = dialog.gadgets();
  std::size_t longest = 0;
  for (std::size_t i = 0; i < gadgets.size(); ++i) {
    // Gadgets with id 0 cannot be addressed, as 0 stands for no match in the result.
    if (gadgets[i].id == 0) continue;
    for (const std::string& name : namesOf(gadgets, i)) {
      // The name must end at a blank or at the end of the text, so "radius" does not fit "radius2
      // 5".
      const bool fits =
          !name.empty() && typed.starts_with(name) &&
          (typed.size() == name.size() || typed[name.size()] == ' ' || typed[name.size()] == '\t');
      if (!fits || name.size() < longest) continue;
      result.ambiguous = name.size() == longest && result.id != gadgets[i].id;
      longest = name.size();
      result.id = gadgets[i].id;
    }
  }
  // Lowercasing works byte for byte, so a length measured in `typed` also cuts the original text
  // at the right place and keeps the case of the value.
  if (result.id != 0) {
    result.name = text.substr(0, longest);
    result.rest = trimmed(text.substr(longest));
  }
  return result;
}

// The reals are compared by their bytes, so a NaN equals an identical NaN and does not show up as
// a change.
bool sameValue(const Gadget& a, const Gadget& b) {
  return a.valueType == b.valueType && a.integer == b.integer &&
         std::memcmp(&a.real, &b.real, sizeof a.real) == 0 && a.yesNo == b.yesNo;
}

// The gadgets whose values differ from `before`, one to a line.
std::string changes(const std::vector<Gadget>& before, const DialogView& dialog) {
  std::string lines;
  for (const Gadget& old : before) {
    // Gadgets are looked up again by id, because `before` is a copy from before the command. Those
    // without an id, or no longer in the dialog, are passed over.
    const Gadget* now = old.id != 0 ? dialog.gadget(old.id) : nullptr;
    if (now != nullptr && !sameValue(old, *now)) lines += "  " + cellText(*now) + "\n";
  }
  return lines;
}

}  // namespace

std::string TerminalFrontEnd::describe(const DialogView& dialog) {
  std::ostringstream out;
  if (!dialog.title().empty()) out << "== " << dialog.title() << " ==\n";
  describeMembers(dialog.gadgets(), -1, 0, 1, out);
  return out.str();
}

// The outcome is not returned; a quit reaches the surrounding session through quitting_.
void TerminalFrontEnd::runModal(DialogView& dialog) { session(dialog, true); }

PanelExit TerminalFrontEnd::runPanel(DialogView& panel) {
  // A quit from an earlier run would otherwise end this one after its first command.
  quitting_ = false;
  switch (session(panel, false)) {
    case Outcome::quit:
      return PanelExit::quit;
    case Outcome::inputEnded:
      return PanelExit::inputEnded;
    default:
      return PanelExit::done;
  }
}

TerminalFrontEnd::Outcome TerminalFrontEnd::session(DialogView& dialog, bool modal) {
  out_ << describe(dialog);
  if (!modal) out_ << kOpening;
  std::string line;
  // A modal session ends once a command has closed the dialog. The panel's loop has no such
  // condition and is left by done, quit or the end of the input.
  while (!modal || dialog.isOpen()) {
    out_ << (dialog.title().empty() ? "panel" : dialog.title()) << "> " << std::flush;
    if (!std::getline(in_, line)) {
      out_ << '\n';
      return Outcome::inputEnded;
    }
    const Outcome outcome = perform(dialog, trimmed(line), modal);
    // Tested ahead of the outcome: when the quit was typed in a nested dialog, perform here still
    // returns keepGoing.
    if (quitting_) return Outcome::quit;
    if (outcome != Outcome::keepGoing) return outcome;
  }
  return Outcome::done;
}

// Returns keepGoing unless the session should end. The commands that change nothing, and the ones
// that leave, are handled first; what remains shares the comparison of values before and after.
TerminalFrontEnd::Outcome TerminalFrontEnd::perform(DialogView& dialog, const std::string& line,
                                                    bool modal) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  command = lowercase(command);
  if (command.empty()) return Outcome::keepGoing;
  if (command == "help") {
    out_ << kHelp;
    return Outcome::keepGoing;
  }
  if (command == "show") {
    out_ << describe(dialog);
    return Outcome::keepGoing;
  }
  if (command == "quit") {
    quitting_ = true;
    // The request lets the code that opened the dialog see it closed; the panel is ended through
    // the outcome alone.
    if (modal) dialog.requestClose();
    return Outcome::quit;
  }
  if (command == "done") {
    if (!modal) return Outcome::done;
    // Leaving a parameter dialog with "done" keeps what was typed there, as its OK button does.
    if (dialog.gadget(inkridge::kAcceptCommand) != nullptr) {
      dialog.press(inkridge::kAcceptCommand);
    } else {
      dialog.requestClose();
    }
    // Pressing OK or asking to close may leave the dialog open, in which case the session goes on.
    if (dialog.isOpen()) out_ << "The dialog stays open.\n";
    return dialog.isOpen() ? Outcome::keepGoing : Outcome::done;
  }

  // The copy covers the whole dialog, so that values of other gadgets that change along with the
  // edited one are listed too.
  const std::vector<Gadget> before = dialog.gadgets();
  bool changed = false;
  if (command == "ok" || command == "cancel") {
    const std::int32_t button =
        command == "ok" ? inkridge::kAcceptCommand : inkridge::kCancelCommand;
    if (dialog.gadget(button) == nullptr) {
      out_ << "This dialog has no " << command << " button.\n";
      return Outcome::keepGoing;
    }
    changed = dialog.press(button);
  } else if (command == "press" || command == "set") {
    std::string arguments;
    // Takes the rest of the line as it is, since names and popup entries may contain blanks.
    std::getline(words, arguments);
    const Addressed target = address(dialog, trimmed(arguments));
    if (target.ambiguous) {
      out_ << "\"" << target.name << "\" names several gadgets; give the number.\n";
      return Outcome::keepGoing;
    }
    if (target.id == 0) {
      out_ << "No gadget " << target.name << "; \"show\" lists them.\n";
      return Outcome::keepGoing;
    }
    changed = command == "press" ? dialog.press(target.id) : set(dialog, target.id, target.rest);
  } else {
    out_ << "Unknown command \"" << command << "\".\n" << kHelp;
    return Outcome::keepGoing;
  }
  // set prints its own reason for a refusal, so the general message is left to the buttons.
  if (!changed && command != "set") out_ << "Not done.\n";
  if (dialog.isOpen()) out_ << changes(before, dialog);
  return Outcome::keepGoing;
}

// Says what the gadget takes when `value` is not that, and when the edit was not taken.
bool TerminalFrontEnd::set(DialogView& dialog, std::int32_t id, const std::string& value) {
  // The id must belong to a gadget of this dialog, as the ids from address do; there is no null
  // check.
  const Gadget& gadget = *dialog.gadget(id);
  // Two kinds of refusal are told apart: `refuse` is for text that does not suit the gadget and
  // does not reach the dialog, `done` reports an edit that the dialog turned down.
  const auto refuse = [&](const std::string& takes) {
    out_ << "[" << id << "] takes " << takes << ".\n";
    return false;
  };
  const auto done = [&](bool ok) {
    if (!ok) out_ << "Not done: the effect refused it.\n";
    return ok;
  };
  if (gadget.type == GadgetType::numberField && gadget.valueType == ValueType::integer) {
    const auto integer = parseInteger(value);
    return integer ? done(dialog.enterInteger(id, *integer)) : refuse("a whole number");
  }
  if (gadget.type == GadgetType::numberField && gadget.valueType == ValueType::real) {
    // The field's limits are not checked here; the number is passed to the dialog as typed.
    const auto real = parseReal(value);
    return real ? done(dialog.enterReal(id, *real)) : refuse("a number");
  }
  if (gadget.type == GadgetType::yesNoBox) {
    const auto yesNo = parseYesNo(value);
    return yesNo ? done(dialog.enterYesNo(id, *yesNo)) : refuse("yes or no");
  }
  if (gadget.type == GadgetType::popup) {
    // The first entry that matches by name, ignoring case, or by number is taken. The dialog is
    // given the entry's own index, not its position in the list.
    for (const PopupEntry& entry : gadget.entries) {
      if (lowercase(entry.text) == lowercase(value) || std::to_string(entry.index) == value) {
        return done(dialog.choose(id, entry.index));
      }
    }
    return refuse("one of its entries, by number or name; \"" + value + "\" is none of them");
  }
  // Reached for buttons, labels and groups, and for number fields that hold neither an integer nor
  // a real.
  return refuse("no value; \"press\" it if it is a button");
}

}  // namespace inkhost
