#include "studio/dialog_json.h"

#include <cmath>
#include <limits>

namespace inkhost {
namespace {

using nlohmann::json;

const char* typeName(GadgetType type) {
  switch (type) {
    case GadgetType::group:
      return "group";
    case GadgetType::label:
      return "label";
    case GadgetType::numberField:
      return "number";
    case GadgetType::yesNoBox:
      return "yesNo";
    case GadgetType::popup:
      return "popup";
    case GadgetType::button:
      return "button";
  }
  return "label";
}

json limit(double value) { return std::abs(value) < kUnsaidLimit ? json(value) : json(nullptr); }

void describeValue(const Gadget& gadget, json& out) {
  switch (gadget.valueType) {
    case ValueType::integer:
      out["valueType"] = "integer";
      out["value"] = gadget.integer;
      if (gadget.type == GadgetType::numberField) {
        out["minimum"] = limit(gadget.minimum);
        out["maximum"] = limit(gadget.maximum);
        out["step"] = gadget.step;
        out["unit"] = "";
      }
      break;
    case ValueType::real:
      out["valueType"] = "real";
      out["value"] = shownReal(gadget);
      out["minimum"] = limit(shownMinimum(gadget));
      out["maximum"] = limit(shownMaximum(gadget));
      out["step"] = shownStep(gadget);
      out["unit"] = gadget.display == RealDisplay::degrees ? "°" : "";
      break;
    case ValueType::yesNo:
      out["valueType"] = "yesNo";
      out["value"] = gadget.yesNo;
      break;
    case ValueType::none:
      out["valueType"] = "none";
      break;
  }
}

json describeGadget(const Gadget& gadget) {
  json out = {{"type", typeName(gadget.type)},
              {"id", gadget.id},
              {"parent", gadget.parent},
              {"text", gadget.text}};
  if (gadget.type == GadgetType::group) out["columns"] = gadget.columns;
  if (gadget.type == GadgetType::popup) {
    json entries = json::array();
    for (const PopupEntry& entry : gadget.entries) {
      entries.push_back({{"index", entry.index}, {"text", entry.text}});
    }
    out["entries"] = std::move(entries);
  }
  describeValue(gadget, out);
  return out;
}

EditRefusal wrongType(std::int32_t id, const char* takes) {
  return {400, "gadget " + std::to_string(id) + " takes " + takes};
}

std::optional<EditRefusal> refusedUnless(bool taken, std::int32_t id) {
  if (taken) return std::nullopt;
  return EditRefusal{409, "the effect did not take the edit of gadget " + std::to_string(id)};
}

std::optional<std::int32_t> wholeNumber(const json& value) {
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(number);
    }
  }
  return std::nullopt;
}

std::optional<std::int32_t> entryIndex(const Gadget& popup, const json& value) {
  if (value.is_string()) {
    for (const PopupEntry& entry : popup.entries) {
      if (entry.text == value.get<std::string>()) return entry.index;
    }
    return std::nullopt;
  }
  return wholeNumber(value);
}

}  // namespace

json describeDialog(const DialogView& dialog) {
  json gadgets = json::array();
  for (const Gadget& gadget : dialog.gadgets()) gadgets.push_back(describeGadget(gadget));
  return {{"title", dialog.title()}, {"gadgets", std::move(gadgets)}};
}

std::optional<EditRefusal> enterValue(DialogView& dialog, std::int32_t id, const json& value) {
  const Gadget* gadget = id != 0 ? dialog.gadget(id) : nullptr;
  if (gadget == nullptr) return EditRefusal{404, "no gadget " + std::to_string(id)};
  switch (gadget->type) {
    case GadgetType::numberField:
      if (gadget->valueType == ValueType::integer) {
        const auto number = wholeNumber(value);
        if (!number) return wrongType(id, "a whole number");
        return refusedUnless(dialog.enterInteger(id, *number), id);
      }
      if (!value.is_number()) return wrongType(id, "a number");
      return refusedUnless(dialog.enterReal(id, value.get<double>()), id);
    case GadgetType::yesNoBox:
      if (!value.is_boolean()) return wrongType(id, "true or false");
      return refusedUnless(dialog.enterYesNo(id, value.get<bool>()), id);
    case GadgetType::popup: {
      const auto index = entryIndex(*gadget, value);
      if (!index) return wrongType(id, "one of its entries, by index or name");
      return refusedUnless(dialog.choose(id, *index), id);
    }
    default:
      return wrongType(id, "no value");
  }
}

std::optional<EditRefusal> pressButton(DialogView& dialog, std::int32_t id) {
  const Gadget* gadget = id != 0 ? dialog.gadget(id) : nullptr;
  if (gadget == nullptr) return EditRefusal{404, "no gadget " + std::to_string(id)};
  if (gadget->type != GadgetType::button) return wrongType(id, "a value, it is no button");
  return refusedUnless(dialog.press(id), id);
}

}  // namespace inkhost
