#include "panel/settings_dialog.h"

#include <limits>
#include <memory>

#include "abi/panel_gadgets.h"
#include "abi/settings_table.h"
#include "host/plugin_resource.h"
#include "panel/style_parameter_dialog.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"

namespace inkridge {
namespace {

namespace gadget = panel_gadget;
constexpr std::int32_t kLayoutFlags = 63;

constexpr std::int32_t kIdChangeIsCreaseBox = gadget::showing(settings_id::idChangeIsCrease);
constexpr std::int32_t kMinChainLengthField = gadget::showing(settings_id::minChainLength);
constexpr std::int32_t kSilhouettePopup = gadget::showing(settings_id::silhouetteStyle);
constexpr std::int32_t kCreasePopup = gadget::showing(settings_id::creaseStyle);

// A real setting's field. Its limits and step go to the host in the stored unit (a degrees
// field's in radians).
struct RealField {
  const settings_table::RealSetting& setting;

  std::int32_t gadget() const { return gadget::showing(setting.id); }
  float minimum() const { return settings_table::stored(setting, setting.minimum); }
  float maximum() const { return settings_table::stored(setting, setting.maximum); }
  float step() const { return settings_table::stored(setting, setting.step); }
};

constexpr RealField kDepthThreshold{settings_table::depthThreshold};
constexpr RealField kCreaseAngle{settings_table::creaseAngle};
constexpr RealField kFadeNear{settings_table::fadeNear};
constexpr RealField kFadeFar{settings_table::fadeFar};
constexpr RealField kCreaseClearRadius{settings_table::creaseClearRadius};
constexpr RealField kFitTolerance{settings_table::fitTolerance};
constexpr RealField kRealFields[] = {kDepthThreshold, kCreaseAngle,       kFadeNear,
                                     kFadeFar,        kCreaseClearRadius, kFitTolerance};

constexpr std::int32_t kPopupMinimum = -std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kPopupMaximum = std::numeric_limits<std::int32_t>::max();

// What belongs to each line kind, by LineKind value.
struct LineKindGadgets {
  std::int32_t styleSetting;
  std::int32_t parametersSetting;
  std::int32_t popup;
  const char* title;
};

constexpr LineKindGadgets kLineKinds[] = {
    {settings_id::silhouetteStyle, settings_id::silhouetteParameters, kSilhouettePopup,
     "Silhouette"},
    {settings_id::creaseStyle, settings_id::creaseParameters, kCreasePopup, "Crease"},
};

const LineKindGadgets& gadgetsOf(LineKind kind) {
  return kLineKinds[static_cast<std::int32_t>(kind)];
}

// A parameter container holding the style's defaults; null when the host has no container or
// no memory for the defaults.
OwnedContainer defaultParameters(const StrokeStyle& style) {
  OwnedContainer parameters = HostApi::createContainer();
  if (parameters == nullptr) return parameters;
  HostArray<ParameterCell> cells;
  try {
    cells = style.defaultCells();
  } catch (const BadAllocation&) {
    return nullptr;
  }
  writeCells(parameters.get(), style, cells);
  return parameters;
}

}  // namespace

bool SettingsDialog::buildLayout() {
  bool ok = loadLayout(pluginResource().handle(), gadget::layout, kLayoutFlags);
  for (std::int32_t i = 0; i < kStyleCount; ++i) {
    const StrokeStyle* style = styleAt(i);
    if (style == nullptr) return false;
    const HostString name = style->name();
    if (ok) {
      ok = addPopupEntry(kSilhouettePopup, i, name.c_str()) &&
           addPopupEntry(kCreasePopup, i, name.c_str());
    }
  }
  return ok;
}

bool SettingsDialog::fillValues() {
  const auto showReal = [this](const RealField& field) {
    return setReal(field.gadget(), HostApi::getReal(settings_, field.setting.id, 0.0f),
                   field.minimum(), field.maximum(), field.step(), field.setting.display);
  };
  const auto showStyle = [this](LineKind kind) {
    const LineKindGadgets& line = gadgetsOf(kind);
    return setInteger(line.popup, HostApi::getInteger(settings_, line.styleSetting, 0),
                      kPopupMinimum, kPopupMaximum, 1);
  };
  return showReal(kDepthThreshold) && showReal(kCreaseAngle) && showReal(kFadeNear) &&
         showReal(kFadeFar) && showReal(kCreaseClearRadius) &&
         setYesNo(kIdChangeIsCreaseBox,
                  HostApi::getBool(settings_, settings_id::idChangeIsCrease, false)) &&
         setInteger(kMinChainLengthField,
                    HostApi::getInteger(settings_, settings_id::minChainLength, 0),
                    settings_table::minChainLength.minimum, settings_table::minChainLength.maximum,
                    settings_table::minChainLength.step) &&
         showReal(kFitTolerance) && showStyle(LineKind::silhouette) && showStyle(LineKind::crease);
}

bool SettingsDialog::handleCommand(std::int32_t gadgetId, const DialogMessage&) {
  for (const RealField& field : kRealFields) {
    if (field.gadget() == gadgetId) return storeReal(gadgetId, field.setting.id);
  }
  switch (gadgetId) {
    case kIdChangeIsCreaseBox: {
      bool value = false;
      if (!readYesNo(gadgetId, value)) return false;
      HostApi::setBool(settings_, settings_id::idChangeIsCrease, value);
      return true;
    }
    case kMinChainLengthField: {
      std::int32_t value = 0;
      if (!readInteger(gadgetId, value)) return false;
      HostApi::setInteger(settings_, settings_id::minChainLength, value);
      return true;
    }
    case kSilhouettePopup:
      return chooseStyle(LineKind::silhouette);
    case kCreasePopup:
      return chooseStyle(LineKind::crease);
    case gadget::editSilhouette:
      return editParameters(LineKind::silhouette);
    case gadget::editCrease:
      return editParameters(LineKind::crease);
    case gadget::copyToCreases:
      return copyLineKind(LineKind::silhouette, LineKind::crease);
    case gadget::copyToSilhouettes:
      return copyLineKind(LineKind::crease, LineKind::silhouette);
    default:
      return true;
  }
}

bool SettingsDialog::storeReal(std::int32_t gadget, std::int32_t setting) {
  float value = 0;
  if (!readReal(gadget, value)) return false;
  HostApi::setReal(settings_, setting, value);
  return true;
}

// Choosing another style starts the line kind afresh with that style's defaults; choosing the
// stored style again keeps the parameters.
bool SettingsDialog::chooseStyle(LineKind kind) {
  const LineKindGadgets& line = gadgetsOf(kind);
  const std::int32_t stored = HostApi::getInteger(settings_, line.styleSetting, 0);
  std::int32_t chosen = 0;
  if (!readInteger(line.popup, chosen)) return false;
  if (chosen == stored) return true;
  // When the line kind keeps what it has, the popup shows the stored style again.
  const auto keepStored = [&] {
    setInteger(line.popup, stored, kPopupMinimum, kPopupMaximum, 1);
    return false;
  };
  // A value that names no style has no defaults to start from.
  const StrokeStyle* style = styleAt(chosen);
  if (style == nullptr) return keepStored();
  // The new parameters are complete before anything is stored, so a failure (for lack of
  // memory) leaves the line kind as it was.
  const OwnedContainer parameters = defaultParameters(*style);
  if (parameters == nullptr) return keepStored();
  HostApi::setInteger(settings_, line.styleSetting, chosen);
  HostApi::setSubContainer(settings_, line.parametersSetting, parameters.get());
  return true;
}

bool SettingsDialog::editParameters(LineKind kind) {
  const LineKindGadgets& line = gadgetsOf(kind);
  HostContainer* parameters = HostApi::subContainer(settings_, line.parametersSetting);
  OwnedContainer standIn;
  if (parameters == nullptr) {
    standIn = HostApi::createContainer();
    parameters = standIn.get();
    if (parameters == nullptr) return false;
  }
  StyleParameterDialog dialog(HostApi::getInteger(settings_, line.styleSetting, 0), parameters,
                              line.title);
  dialog.openModal(-1, -1);
  // Values the user accepted for a line kind without parameters are kept, not dropped with
  // the stand-in.
  if (standIn != nullptr && dialog.accepted()) {
    HostApi::setSubContainer(settings_, line.parametersSetting, standIn.get());
  }
  return true;
}

bool SettingsDialog::copyLineKind(LineKind from, LineKind to) {
  const LineKindGadgets& source = gadgetsOf(from);
  const LineKindGadgets& target = gadgetsOf(to);
  const std::int32_t style = HostApi::getInteger(settings_, source.styleSetting, 0);
  // An independent copy: later edits of one line kind leave the other alone.
  const OwnedContainer parameters =
      HostApi::subContainer(settings_, source.parametersSetting) != nullptr
          ? HostApi::cloneSubContainer(settings_, source.parametersSetting)
          : HostApi::createContainer();
  if (parameters == nullptr) return false;
  HostApi::setInteger(settings_, target.styleSetting, style);
  const bool shown = setInteger(target.popup, style, kPopupMinimum, kPopupMaximum, 1);
  HostApi::setSubContainer(settings_, target.parametersSetting, parameters.get());
  return shown;
}

void* createDialogCallback(HostContainer* settings, void* first, void* second) {
  try {
    std::unique_ptr<SettingsDialog> dialog(new SettingsDialog(settings));
    if (dialog->handle() == nullptr) return nullptr;
    dialog->attachToPanel(first, second);
    return dialog.release()->handle();
  } catch (...) {
    return nullptr;
  }
}

void destroyDialogCallback(void* dialog) {
  delete EffectDialog::behind(static_cast<DialogHandle>(dialog));
}

}  // namespace inkridge
