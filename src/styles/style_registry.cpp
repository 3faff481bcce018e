#include "styles/style_registry.h"

#include <exception>

#include "styles/ink_brush_style.h"
#include "styles/pen_style.h"
#include "styles/pencil_style.h"
#include "styles/wiggle_lines_style.h"

namespace inkridge {

StyleRegistry::StyleRegistry() {
  try {
    table_[settings_table::kPen] = std::make_unique<PenStyle>();
    table_[settings_table::kInkBrush] = std::make_unique<InkBrushStyle>();
    table_[settings_table::kWiggleLines] = std::make_unique<WiggleLinesStyle>();
    table_[settings_table::kPencil] = std::make_unique<PencilStyle>();
    usable_ = true;
  } catch (const std::exception&) {
    for (auto& style : table_) style.reset();
  }
}

const StrokeStyle* StyleRegistry::styleAt(std::int32_t index) const {
  if (!usable_ || index < 0 || index >= kStyleCount) return nullptr;
  return table_[index].get();
}

const StrokeStyle* styleAt(std::int32_t index) {
  // Made by the first call (the language guards a local static against two first callers)
  // and destroyed when the library is unloaded, which gives the styles' memory back to the
  // host. The host serves the library until it is unloaded; the resource's release at unload
  // relies on that too.
  static const StyleRegistry registry;
  return registry.styleAt(index);
}

}  // namespace inkridge
