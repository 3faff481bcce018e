#include "line_sets/line_set_plan.h"

#include <algorithm>
#include <optional>

#include "settings_io/line_sets_file.h"
#include "settings_io/settings_container.h"

namespace inkhost {
namespace {

using LineKinds = std::pair<LineKindSettings, LineKindSettings>;  // silhouette, crease

Container containerOf(SettingsModel settings, const LineKinds& kinds) {
  settings.silhouette = kinds.first;
  settings.crease = kinds.second;
  Container container;
  writeSettingsContainer(settings, container);
  return container;
}

// Every set and the objects in no set have a group index below kNoInk.
static_assert(kMostLineSets + 1 < kNoInk);

}  // namespace

LineSetPlan::LineSetPlan(const SettingsModel& settings) {
  std::vector<LineKinds> runs = {{settings.silhouette, settings.crease}};
  const auto runOf = [&runs](const LineKinds& kinds) {
    const auto found = std::find(runs.begin(), runs.end(), kinds);
    if (found != runs.end()) return static_cast<std::size_t>(found - runs.begin());
    runs.push_back(kinds);
    return runs.size() - 1;
  };
  for (const LineSet& set : settings.lineSets) {
    const InkGroup group = static_cast<InkGroup>(groups_.size());
    for (const std::int32_t object : set.objects) objectGroups_.emplace_back(object, group);
    for (const std::int32_t material : set.materials) materialGroups_.emplace_back(material, group);
    // A set that is not drawn needs no run.
    const std::size_t run = set.visible ? runOf({set.silhouette.value_or(settings.silhouette),
                                                 set.crease.value_or(settings.crease)})
                                        : 0;
    groups_.push_back({set.name, set.colour, set.visible, run});
  }
  groups_.push_back({"", InkColour{}, true, 0});
  std::sort(objectGroups_.begin(), objectGroups_.end());
  std::sort(materialGroups_.begin(), materialGroups_.end());
  for (const LineKinds& kinds : runs) runSettings_.push_back(containerOf(settings, kinds));
}

InkGroup LineSetPlan::groupOf(const PixelSample& sample) const {
  const auto groupHolding = [](const std::vector<std::pair<std::int32_t, InkGroup>>& groups,
                               std::int32_t id) -> std::optional<InkGroup> {
    const auto found = std::lower_bound(groups.begin(), groups.end(), id,
                                        [](const std::pair<std::int32_t, InkGroup>& entry,
                                           std::int32_t key) { return entry.first < key; });
    if (found == groups.end() || found->first != id) return std::nullopt;
    return found->second;
  };
  return groupHolding(objectGroups_, sample.objectId)
      .value_or(groupHolding(materialGroups_, sample.materialId).value_or(noSet()));
}

}  // namespace inkhost
