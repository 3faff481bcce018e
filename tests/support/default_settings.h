// The settings record of a new effect instance ("Pen" for both line kinds), for tests and
// benchmarks that drive the pipeline without a settings container.
#pragma once

#include "settings/effect_settings.h"
#include "styles/style_registry.h"

namespace inktest {

inline void fillDefaultSettings(inkridge::EffectSettings& settings) {
  settings.depthThreshold = 10;
  settings.creaseAngle = 0.34906584f;
  settings.fadeNear = 10;
  settings.fadeFar = 1000;
  settings.creaseClearRadius = 5;
  settings.idChangeIsCrease = 0;
  settings.minChainLength = 5;
  settings.fitTolerance = 1;
  settings.silhouetteStyle = 0;
  settings.creaseStyle = 0;
  settings.silhouetteCells = inkridge::styleAt(0)->defaultCells();
  settings.creaseCells = inkridge::styleAt(0)->defaultCells();
}

}  // namespace inktest
