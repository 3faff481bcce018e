// One gadget of a host dialog as a front end sees it: what it is, where it sits, and the value
// it holds with its limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkhost {

enum class GadgetType { group, label, numberField, yesNoBox, popup, button };

// A number field has no value until the effect sets it as an integer or as a real; yes/no
// boxes always hold a yes/no, popups an integer (the index of the chosen entry).
enum class ValueType { none, integer, real, yesNo };

// How a real field is shown. A degrees field holds radians and shows degrees.
enum class RealDisplay { plain, distance, degrees };

struct PopupEntry {
  std::int32_t index = 0;
  std::string text;
};

struct Gadget {
  GadgetType type = GadgetType::label;
  std::int32_t id = 0;  // 0 for gadgets nobody addresses (most labels and groups)
  int parent = -1;      // position of the enclosing group in the dialog's list; -1 at top
  std::string text;     // label or button text, group title
  std::int32_t layoutFlags = 0;
  std::int32_t columns = 0;  // groups
  std::int32_t rows = 0;
  std::int32_t width = 0;  // number fields
  std::int32_t height = 0;
  std::vector<PopupEntry> entries;  // popups, in the order they were added

  ValueType valueType = ValueType::none;
  std::int32_t integer = 0;
  float real = 0;
  bool yesNo = false;
  // Limits of integer and real values, exact in double for both.
  double minimum = 0;
  double maximum = 0;
  double step = 0;
  RealDisplay display = RealDisplay::plain;
};

// Limits this far out mean "no limit" to a user, and front ends leave them unsaid.
inline constexpr double kUnsaidLimit = 1e9;

// A new gadget of that kind; sizes, group columns and values keep their defaults.
Gadget makeGadget(GadgetType type, std::int32_t id, std::string text = {},
                  std::int32_t layoutFlags = 0);

// A real field's value in the unit it is shown in (degrees for a degrees field).
double shownReal(const Gadget& field);
double shownMinimum(const Gadget& field);
double shownMaximum(const Gadget& field);
double shownStep(const Gadget& field);

// The value a real field holds after the user entered `shown` in its unit: converted and kept
// within the field's limits. NaN gives the minimum.
float realFromShown(const Gadget& field, double shown);

// The popup entry whose index the popup holds, or null when it holds no entry's index.
const PopupEntry* chosenEntry(const Gadget& popup);

}  // namespace inkhost
