// The fitted curves of one line kind for one frame: curve i follows chain i.
#pragma once

#include <cstdint>
#include <memory>

#include "curves/stroke_curve.h"
#include "edges/chain_set.h"
#include "host/host_memory.h"

namespace inkridge {

class StrokeSet final : public HostAllocated {
 public:
  StrokeSet() = default;
  StrokeSet(const StrokeSet&) = delete;
  StrokeSet& operator=(const StrokeSet&) = delete;

  // One curve per chain, in chain order, each built and simplified with the tolerance. The
  // old curves go first; when an allocation fails the set is left empty.
  void build(const ChainSet& chains, double tolerance);

  std::int32_t curveCount() const { return static_cast<std::int32_t>(curves_.size()); }
  const StrokeCurve& curve(std::int32_t i) const { return *curves_[static_cast<std::size_t>(i)]; }

  // Takes ownership of a curve at the end of the list (sets built by hand).
  void append(std::unique_ptr<StrokeCurve> curve);

  std::int32_t width = 0;  // the frame size the curves were traced in
  std::int32_t height = 0;

 private:
  HostVector<std::unique_ptr<StrokeCurve>> curves_;
};

}  // namespace inkridge
