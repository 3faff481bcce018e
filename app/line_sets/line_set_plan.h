// What a frame with line sets is drawn in: the groups its ink is kept in (each set, in the
// settings' order, and last the objects in no set) and the runs of the effect they need, one
// per distinct pair of line kinds among the groups that are drawn, the settings' own first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/frame_source.h"
#include "services/container_service.h"
#include "settings_io/settings_model.h"

namespace inkhost {

// A group index in a byte, so that a frame's ink needs one byte a pixel to say whose it is.
using InkGroup = std::uint8_t;

// One more than the groups there can be: the pixels that hold no ink.
inline constexpr InkGroup kNoInk = 255;

struct InkGroupLook {
  std::string name;  // the set's; empty for the objects in no set
  InkColour colour;
  bool visible = true;
  std::size_t run = 0;  // the run whose drawing the group keeps (when visible)
};

class LineSetPlan {
 public:
  explicit LineSetPlan(const SettingsModel& settings);

  const std::vector<InkGroupLook>& groups() const { return groups_; }
  InkGroup noSet() const { return static_cast<InkGroup>(groups_.size() - 1); }

  // The settings container of each run: the settings with that run's line kinds.
  const std::vector<Container>& runSettings() const { return runSettings_; }

  // The group a surface pixel's ink is kept in: that of the set holding its object, else of
  // the set holding its material, else the objects in no set.
  InkGroup groupOf(const PixelSample& sample) const;

 private:
  std::vector<InkGroupLook> groups_;
  std::vector<Container> runSettings_;
  std::vector<std::pair<std::int32_t, InkGroup>> objectGroups_;    // sorted by object id
  std::vector<std::pair<std::int32_t, InkGroup>> materialGroups_;  // sorted by material id
};

}  // namespace inkhost
