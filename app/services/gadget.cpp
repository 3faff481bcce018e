#include "services/gadget.h"

#include <cmath>
#include <utility>

#include "abi/dialog_functions.h"

namespace inkhost {
namespace {

using inkridge::kRadiansPerDegree;

double toShown(const Gadget& field, double stored) {
  return field.display == RealDisplay::degrees ? stored / kRadiansPerDegree : stored;
}

}  // namespace

Gadget makeGadget(GadgetType type, std::int32_t id, std::string text, std::int32_t layoutFlags) {
  Gadget gadget;
  gadget.type = type;
  gadget.id = id;
  gadget.text = std::move(text);
  gadget.layoutFlags = layoutFlags;
  return gadget;
}

double shownReal(const Gadget& field) { return toShown(field, field.real); }
double shownMinimum(const Gadget& field) { return toShown(field, field.minimum); }
double shownMaximum(const Gadget& field) { return toShown(field, field.maximum); }
double shownStep(const Gadget& field) { return toShown(field, field.step); }

float realFromShown(const Gadget& field, double shown) {
  double stored = field.display == RealDisplay::degrees ? shown * kRadiansPerDegree : shown;
  if (std::isnan(stored) || stored < field.minimum) stored = field.minimum;
  if (stored > field.maximum) stored = field.maximum;
  return static_cast<float>(stored);
}

const PopupEntry* chosenEntry(const Gadget& popup) {
  for (const PopupEntry& entry : popup.entries) {
    if (entry.index == popup.integer) return &entry;
  }
  return nullptr;
}

}  // namespace inkhost
