// A frame drawn in line sets through the effect plug-in: the frame closed once per run the
// frame needs, each with its run's settings, on the same samples, and the runs put together.
#pragma once

#include <optional>

#include "line_sets/frame_surfaces.h"
#include "line_sets/ink_ownership.h"
#include "line_sets/line_set_plan.h"
#include "render/frame_drawing.h"

namespace inkhost {

class LineSetDrawing : public FrameDrawing {
 public:
  explicit LineSetDrawing(const SettingsModel& settings);

  // The drawing of the settings' sets; none when they have none.
  static std::optional<LineSetDrawing> ofSettings(const SettingsModel& settings);

  const LineSetPlan& plan() const { return plan_; }
  OwnershipReach reach() const { return reach_; }

  // A FrameSurfaces.
  std::unique_ptr<SampleKeeper> keeperFor(std::int32_t width, std::int32_t height) const override;
  std::int32_t draw(EffectSession& session, FrameTime time, SampleKeeper& kept,
                    RenderedFrame& rendered) const override;

 private:
  LineSetPlan plan_;
  OwnershipReach reach_;
};

}  // namespace inkhost
