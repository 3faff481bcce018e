/*
 * Adds up the normals of the listed objects over a frame's lattice pixels, keeps one unit facing
 * for each, and turns single normals toward such a facing. The constructor does the adding once;
 * facingOf then looks a facing up by id, and easedNormal works out one pixel without any state.
 * Both lookups are binary searches, so the ids must come sorted.
 */
#include "render/normal_easing.h"

#include <algorithm>
#include <cmath>

#include "render/sample_lattice.h"

namespace inkhost {
namespace {

bool finite(const float* normal) {
  return std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2]);
}

}  // namespace

NormalEasing::NormalEasing(const FrameSamples& frame, const std::vector<std::int32_t>& ids) {
  if (ids.empty()) return;
  // Runs parallel to ids: sums[i] belongs to ids[i].
  std::vector<Facing> sums(ids.size(), {0, 0, 0});
  SampleLattice(frame).forEachPixel(frame, [&](std::int32_t x, std::int32_t y) {
    const PixelSample& sample = frame.samples[static_cast<std::size_t>(y) * frame.width + x];
    // A single NaN would spoil the object's whole sum and cost it its facing.
    if (!sample.hit || !finite(sample.normal)) return;
    const auto listed = std::lower_bound(ids.begin(), ids.end(), sample.objectId);
    if (listed == ids.end() || *listed != sample.objectId) return;
    Facing& sum = sums[static_cast<std::size_t>(listed - ids.begin())];
    for (int i = 0; i < 3; ++i) sum[i] += sample.normal[i];
  });
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Facing& sum = sums[i];
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // Written as a negation so that a NaN length is skipped too.
    if (!(length > 0) || !std::isfinite(length)) continue;
    // Going through ids in order leaves facings_ sorted, as facingOf needs it.
    facings_.push_back({ids[i], {sum[0] / length, sum[1] / length, sum[2] / length}});
  }
}

const NormalEasing::Facing* NormalEasing::facingOf(std::int32_t id) const {
  const auto at =
      std::lower_bound(facings_.begin(), facings_.end(), id,
                       [](const auto& facing, std::int32_t key) { return facing.first < key; });
  return at != facings_.end() && at->first == id ? &at->second : nullptr;
}

std::array<float, 3> easedNormal(const float* normal, const std::array<double, 3>& facing) {
  if (!finite(normal)) return {normal[0], normal[1], normal[2]};
  const double n[3] = {normal[0], normal[1], normal[2]};
  const double along = n[0] * facing[0] + n[1] * facing[1] + n[2] * facing[2];
  // With facing (0, 0, 1) and normal (1, 0, 0), along is 0 and share 0.5, so v is (1, 0, 0.5) and
  // the result about (0.894, 0, 0.447): turned some 27 degrees toward the facing.
  const double share = (1 + along) / 2;
  const double v[3] = {n[0] + share * facing[0], n[1] + share * facing[1],
                       n[2] + share * facing[2]};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0)) return {normal[0], normal[1], normal[2]};
  return {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length),
          static_cast<float>(v[2] / length)};
}

}  // namespace inkhost
