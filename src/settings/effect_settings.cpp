/*
 * Moves the effect's settings between the host's container and the record used for one frame.
 * readSettings takes the plain values first, then uses the two style numbers to find the styles,
 * whose parameters decide how many cells each line kind gets and whether each is an integer or a
 * real. initDefaults goes the other way for a new instance, writing plain defaults and then a
 * parameter container for each line kind. Both directions use the same ids and the same
 * integer-or-real test, so stored values read back in their own type.
 */
#include "settings/effect_settings.h"

#include <exception>

#include "abi/settings_table.h"
#include "host/host_api.h"
#include "styles/style_registry.h"

namespace inkridge {
namespace {

// A fresh cell array for the style's parameters; a style without parameters still gets a
// block (of one byte), as every request of 0 bytes does.
void replaceCells(HostArray<ParameterCell>& cells, const StrokeStyle& style) {
  // The old block is given up before the new one is requested, so the two never exist together; if
  // the request throws, the array stays empty.
  cells.reset();
  cells = HostArray<ParameterCell>(static_cast<std::size_t>(style.parameterCount()));
}

// A missing sub-container reads like an empty one: every value 0.
void readCells(const HostContainer* parameters, const StrokeStyle& style,
               HostArray<ParameterCell>& cells) {
  for (std::int32_t i = 0; i < style.parameterCount(); ++i) {
    if (style.isIntegerParameter(i)) {
      cells[i].integer = HostApi::getInteger(parameters, settings_id::integerParameter(i), 0);
    } else {
      cells[i].real = HostApi::getReal(parameters, settings_id::realParameter(i), 0);
    }
  }
}

// Both line kinds start with the parameters of the same style.
void writeDefaultParameters(HostContainer* settings) {
  // One set of default cells is written for both line kinds below, which is right only while their
  // default styles agree. Giving them different defaults stops the build here.
  static_assert(settings_table::silhouette.defaultStyle == settings_table::crease.defaultStyle);
  const StrokeStyle* style = styleAt(settings_table::silhouette.defaultStyle);
  if (style == nullptr) return;
  HostArray<ParameterCell> cells = style->defaultCells();
  const OwnedContainer silhouette = HostApi::createContainer();
  const OwnedContainer crease = HostApi::createContainer();
  // Both containers must exist before either is attached, so a failure leaves neither line kind
  // with parameters instead of just one.
  if (silhouette == nullptr || crease == nullptr) return;
  writeCells(silhouette.get(), *style, cells);
  writeCells(crease.get(), *style, cells);
  cells.reset();
  HostApi::setSubContainer(settings, settings_id::silhouetteParameters, silhouette.get());
  HostApi::setSubContainer(settings, settings_id::creaseParameters, crease.get());
}

}  // namespace

// The cells must come from the same style: its parameter count sets how many are read, and its
// integer test picks the member that holds the value.
void writeCells(HostContainer* parameters, const StrokeStyle& style,
                const HostArray<ParameterCell>& cells) {
  for (std::int32_t i = 0; i < style.parameterCount(); ++i) {
    if (style.isIntegerParameter(i)) {
      HostApi::setInteger(parameters, settings_id::integerParameter(i), cells[i].integer);
    } else {
      HostApi::setReal(parameters, settings_id::realParameter(i), cells[i].real);
    }
  }
}

// The instance must not be null. A value absent from the container reads as 0 or false. When null
// is answered, the plain fields have already been overwritten but both cell arrays are as before.
EffectSettings* readSettings(const EffectInstance* instance, EffectSettings* record) {
  HostContainer* settings = instance->settings;
  record->depthThreshold = HostApi::getReal(settings, settings_id::depthThreshold, 0);
  record->creaseAngle = HostApi::getReal(settings, settings_id::creaseAngle, 0);
  record->fadeNear = HostApi::getReal(settings, settings_id::fadeNear, 0);
  record->fadeFar = HostApi::getReal(settings, settings_id::fadeFar, 0);
  record->creaseClearRadius = HostApi::getReal(settings, settings_id::creaseClearRadius, 0);
  record->idChangeIsCrease =
      HostApi::getBool(settings, settings_id::idChangeIsCrease, false) ? 1 : 0;
  record->minChainLength = HostApi::getInteger(settings, settings_id::minChainLength, 0);
  record->fitTolerance = HostApi::getReal(settings, settings_id::fitTolerance, 0);
  record->silhouetteStyle = HostApi::getInteger(settings, settings_id::silhouetteStyle, 0);
  record->creaseStyle = HostApi::getInteger(settings, settings_id::creaseStyle, 0);

  const StrokeStyle* silhouette = styleAt(record->silhouetteStyle);
  const StrokeStyle* crease = styleAt(record->creaseStyle);
  // Both styles are checked before either array is replaced, because the arrays take their size
  // from them.
  if (silhouette == nullptr || crease == nullptr) return nullptr;
  // Sizing has to precede readCells, which writes one cell per parameter without checking the
  // array's length.
  replaceCells(record->silhouetteCells, *silhouette);
  replaceCells(record->creaseCells, *crease);
  readCells(HostApi::subContainer(settings, settings_id::silhouetteParameters), *silhouette,
            record->silhouetteCells);
  readCells(HostApi::subContainer(settings, settings_id::creaseParameters), *crease,
            record->creaseCells);
  return record;
}

std::int32_t initDefaults(EffectInstance* instance) {
  // A null instance also answers 1, so the result does not tell whether defaults were written.
  if (instance == nullptr) return 1;
  HostContainer* settings = instance->settings;
  using namespace settings_table;
  // Real defaults pass through storedDefault on their way to the container, whereas the integer
  // and boolean ones are written directly from the table.
  const auto setDefault = [settings](const RealSetting& real) {
    HostApi::setReal(settings, real.id, storedDefault(real));
  };
  setDefault(depthThreshold);
  setDefault(creaseAngle);
  setDefault(fadeNear);
  setDefault(fadeFar);
  setDefault(creaseClearRadius);
  HostApi::setBool(settings, idChangeIsCrease.id, idChangeIsCrease.defaultValue);
  HostApi::setInteger(settings, minChainLength.id, minChainLength.defaultValue);
  setDefault(fitTolerance);
  HostApi::setInteger(settings, silhouette.styleId, silhouette.defaultStyle);
  HostApi::setInteger(settings, crease.styleId, crease.defaultStyle);
  // Comes after the plain settings, so running out of memory here costs only the style parameters.
  try {
    writeDefaultParameters(settings);
  } catch (const std::exception&) {
    // Without memory for the default cells the line kinds keep no parameters; they read as 0.
  }
  return 1;
}

}  // namespace inkridge
