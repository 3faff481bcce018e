// The four styles of the program, created together on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "styles/stroke_style.h"

namespace inkridge {

using settings_table::kStyleCount;

// The style at index 0 ("Pen"), 1 ("Ink Brush"), 2 ("Wiggle Lines") or 3 ("Pencil"); null for
// any other index, and for every index once creating the styles has failed. The first call
// creates the styles (safely also when two threads make it at once); they live as long as the
// library.
const StrokeStyle* styleAt(std::int32_t index);

// Owns one set of the four styles. styleAt keeps one for good; tests make their own.
class StyleRegistry {
 public:
  // Creates the four styles in index order. When an allocation fails, the styles made so far
  // are released and the registry is unusable for good.
  StyleRegistry();
  StyleRegistry(const StyleRegistry&) = delete;
  StyleRegistry& operator=(const StyleRegistry&) = delete;

  bool usable() const { return usable_; }
  // Null when the registry is unusable or the index names no style.
  const StrokeStyle* styleAt(std::int32_t index) const;

 private:
  std::unique_ptr<StrokeStyle> table_[kStyleCount];
  bool usable_ = false;
};

}  // namespace inkridge
