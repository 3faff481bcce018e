#include "styles/style_registry.h"

#include <exception>
#include <new>

#include "styles/ink_brush_style.h"
#include "styles/pen_style.h"
#include "styles/pencil_style.h"
#include "styles/wiggle_lines_style.h"

namespace inkridge {

StyleRegistry::StyleRegistry() {
  try {
    table_[0] = std::make_unique<PenStyle>();
    table_[1] = std::make_unique<InkBrushStyle>();
    table_[2] = std::make_unique<WiggleLinesStyle>();
    table_[3] = std::make_unique<PencilStyle>();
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
  // and never destroyed: at unload the host's allocator, which the styles' memory came from,
  // may already be gone.
  alignas(StyleRegistry) static unsigned char storage[sizeof(StyleRegistry)];
  static const StyleRegistry* const registry = new (storage) StyleRegistry();
  return registry->styleAt(index);
}

}  // namespace inkridge
