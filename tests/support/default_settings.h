// The settings record of a new effect instance ("Pen" for both line kinds), for tests and
// benchmarks that drive the pipeline without a settings container.
#pragma once

#include "abi/settings_table.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"

namespace inktest {

inline void fillDefaultSettings(inkridge::EffectSettings& settings) {
  namespace table = inkridge::settings_table;
  settings.depthThreshold = storedDefault(table::depthThreshold);
  settings.creaseAngle = storedDefault(table::creaseAngle);
  settings.fadeNear = storedDefault(table::fadeNear);
  settings.fadeFar = storedDefault(table::fadeFar);
  settings.creaseClearRadius = storedDefault(table::creaseClearRadius);
  settings.idChangeIsCrease = table::idChangeIsCrease.defaultValue ? 1 : 0;
  settings.minChainLength = table::minChainLength.defaultValue;
  settings.fitTolerance = storedDefault(table::fitTolerance);
  settings.silhouetteStyle = table::silhouette.defaultStyle;
  settings.creaseStyle = table::crease.defaultStyle;
  settings.silhouetteCells = inkridge::styleAt(settings.silhouetteStyle)->defaultCells();
  settings.creaseCells = inkridge::styleAt(settings.creaseStyle)->defaultCells();
}

}  // namespace inktest
