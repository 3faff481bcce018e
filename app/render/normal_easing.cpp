#include "render/normal_easing.h"

#include <algorithm>
#include <cmath>

namespace inkhost {
namespace {

bool finiteNormal(const PixelSample& sample) {
  return std::isfinite(sample.normal[0]) && std::isfinite(sample.normal[1]) &&
         std::isfinite(sample.normal[2]);
}

// n + c f made unit length, c = (1 + n.f) / 2 (normal_easing.h says why).
std::array<float, 3> eased(const float* normal, const std::array<double, 3>& facing) {
  const double n[3] = {normal[0], normal[1], normal[2]};
  const double along = n[0] * facing[0] + n[1] * facing[1] + n[2] * facing[2];
  const double share = (1 + along) / 2;
  const double v[3] = {n[0] + share * facing[0], n[1] + share * facing[1],
                       n[2] + share * facing[2]};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0)) return {normal[0], normal[1], normal[2]};
  return {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length),
          static_cast<float>(v[2] / length)};
}

// Neighbouring pixels mostly show the same object: the answer for the last one is kept.
template <typename Value, typename Find>
class LastObject {
 public:
  explicit LastObject(Find find) : find_(find) {}
  Value of(std::int32_t id) {
    if (!known_ || id != id_) {
      id_ = id;
      value_ = find_(id);
      known_ = true;
    }
    return value_;
  }

 private:
  Find find_;
  std::int32_t id_ = 0;
  Value value_{};
  bool known_ = false;
};

}  // namespace

NormalEasing::NormalEasing(std::span<const PixelSample> samples,
                           const std::vector<std::int32_t>& ids) {
  std::vector<std::array<double, 3>> sums(ids.size(), {0, 0, 0});
  const auto find = [&ids](std::int32_t id) -> std::ptrdiff_t {
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    return at != ids.end() && *at == id ? at - ids.begin() : -1;
  };
  LastObject<std::ptrdiff_t, decltype(find)> listed(find);
  for (const PixelSample& sample : samples) {
    if (!sample.hit || !finiteNormal(sample)) continue;
    const std::ptrdiff_t index = listed.of(sample.objectId);
    if (index < 0) continue;
    for (int i = 0; i < 3; ++i) sums[index][i] += sample.normal[i];
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Facing& sum = sums[i];
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    if (!(length > 0) || !std::isfinite(length)) continue;
    facings_.push_back({ids[i], {sum[0] / length, sum[1] / length, sum[2] / length}});
  }
}

const NormalEasing::Facing* NormalEasing::facingOf(std::int32_t id) const {
  const auto at =
      std::lower_bound(facings_.begin(), facings_.end(), id,
                       [](const auto& facing, std::int32_t key) { return facing.first < key; });
  return at != facings_.end() && at->first == id ? &at->second : nullptr;
}

std::array<float, 3> NormalEasing::normalOf(const PixelSample& sample) const {
  const Facing* facing = sample.hit && finiteNormal(sample) ? facingOf(sample.objectId) : nullptr;
  if (facing == nullptr) return {sample.normal[0], sample.normal[1], sample.normal[2]};
  return eased(sample.normal, *facing);
}

void NormalEasing::apply(std::span<PixelSample> samples) const {
  if (facings_.empty()) return;
  const auto find = [this](std::int32_t id) { return facingOf(id); };
  LastObject<const Facing*, decltype(find)> listed(find);
  for (PixelSample& sample : samples) {
    if (!sample.hit || !finiteNormal(sample)) continue;
    const Facing* facing = listed.of(sample.objectId);
    if (facing == nullptr) continue;
    const std::array<float, 3> normal = eased(sample.normal, *facing);
    std::copy(normal.begin(), normal.end(), sample.normal);
  }
}

}  // namespace inkhost
