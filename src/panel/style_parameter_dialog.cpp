#include "panel/style_parameter_dialog.h"

#include "abi/settings_ids.h"
#include "abi/settings_table.h"
#include "frame/saturating_trunc.h"
#include "styles/style_registry.h"

namespace inkridge {
namespace {

constexpr std::int32_t kGroupFlags = 7;
constexpr std::int32_t kLabelFlags = 56;
constexpr std::int32_t kFieldWidth = 70;
constexpr std::int32_t kTwoColumns = 2;

std::int32_t fieldId(std::int32_t parameter) {
  return StyleParameterDialog::kFirstField + parameter;
}

}  // namespace

StyleParameterDialog::StyleParameterDialog(std::int32_t styleIndex, HostContainer* parameters,
                                           const char* title)
    : styleIndex_(styleIndex), parameters_(parameters), title_(title) {}

// A style index that names no style (a damaged container) gives no dialog rather than one
// read from outside the style table.
bool StyleParameterDialog::buildLayout() {
  const StrokeStyle* style = styleAt(styleIndex_);
  if (style == nullptr) return false;
  HostString title = title_;
  title += ": ";
  title += style->name();
  setTitle(title.c_str());

  bool ok = addGroup(0, kGroupFlags, kTwoColumns, 0, "");
  for (std::int32_t i = 0; ok && i < style->parameterCount(); ++i) {
    const HostString label = style->parameterLabel(i);
    ok = addLabel(0, kLabelFlags, label.c_str()) && addNumberField(fieldId(i), 0, kFieldWidth, 0);
  }
  return ok && closeGroup() && addStandardButtons(kAcceptButton | kCancelButton);
}

bool StyleParameterDialog::fillValues() {
  const StrokeStyle* style = styleAt(styleIndex_);
  if (style == nullptr) return false;
  bool ok = true;
  for (std::int32_t i = 0; ok && i < style->parameterCount(); ++i) {
    if (style->isIntegerParameter(i)) {
      const std::int32_t value =
          HostApi::getInteger(parameters_, settings_id::integerParameter(i), 0);
      ok = setInteger(fieldId(i), value, saturatingTrunc(style->parameterMinimum(i) + 0.5),
                      saturatingTrunc(style->parameterMaximum(i) + 0.5),
                      static_cast<std::int32_t>(settings_table::kParameterStep));
    } else {
      const float value = HostApi::getReal(parameters_, settings_id::realParameter(i), 0.0f);
      ok = setReal(fieldId(i), value, static_cast<float>(style->parameterMinimum(i)),
                   static_cast<float>(style->parameterMaximum(i)),
                   static_cast<float>(settings_table::kParameterStep), kShowPlain);
    }
  }
  return ok;
}

bool StyleParameterDialog::handleCommand(std::int32_t commandId, const DialogMessage&) {
  if (commandId == kAcceptCommand) {
    const bool ok = storeFields();
    accepted_ = ok;
    close();
    return ok;
  }
  if (commandId == kCancelCommand) close();
  return true;
}

// Stores the fields as they hold their values, in parameter order, up to the first that cannot
// be read.
bool StyleParameterDialog::storeFields() {
  const StrokeStyle* style = styleAt(styleIndex_);
  if (style == nullptr) return false;
  for (std::int32_t i = 0; i < style->parameterCount(); ++i) {
    if (style->isIntegerParameter(i)) {
      std::int32_t value = 0;
      if (!readInteger(fieldId(i), value)) return false;
      HostApi::setInteger(parameters_, settings_id::integerParameter(i), value);
    } else {
      float value = 0;
      if (!readReal(fieldId(i), value)) return false;
      HostApi::setReal(parameters_, settings_id::realParameter(i), value);
    }
  }
  return true;
}

}  // namespace inkridge
