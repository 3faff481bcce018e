#include "curves/stroke_set.h"

#include <utility>

namespace inkridge {

void StrokeSet::build(const ChainSet& chains, double tolerance) {
  while (!curves_.empty()) curves_.pop_back();
  width = chains.width;
  height = chains.height;

  // Built aside, so that a failed build leaves the set empty and its partial curves released.
  HostVector<std::unique_ptr<StrokeCurve>> built;
  built.reserve(static_cast<std::size_t>(chains.chainCount()));
  for (std::int32_t i = 0; i < chains.chainCount(); ++i) {
    auto curve = std::make_unique<StrokeCurve>();
    curve->buildFromChain(chains.chain(i));
    curve->simplify(tolerance);
    built.push_back(std::move(curve));
  }
  curves_ = std::move(built);
}

void StrokeSet::append(std::unique_ptr<StrokeCurve> curve) { curves_.push_back(std::move(curve)); }

}  // namespace inkridge
