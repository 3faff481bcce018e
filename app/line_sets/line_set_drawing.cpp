#include "line_sets/line_set_drawing.h"

#include <algorithm>
#include <utility>

#include "abi/settings_ids.h"
#include "frame/saturating_trunc.h"
#include "line_sets/set_compositing.h"

namespace inkhost {
namespace {

// The reach of the ownership rule for the effect's settings in `container`, as the effect
// takes them: the distance as a float widened, the radius truncated.
OwnershipReach ownershipReachOf(const Container& container) {
  namespace id = inkridge::settings_id;
  return {container.real(id::depthThreshold),
          inkridge::saturatingTrunc(container.real(id::creaseClearRadius))};
}

}  // namespace

LineSetDrawing::LineSetDrawing(const SettingsModel& settings)
    : plan_(settings), reach_(ownershipReachOf(plan_.runSettings().front())) {}

std::optional<LineSetDrawing> LineSetDrawing::ofSettings(const SettingsModel& settings) {
  if (settings.lineSets.empty()) return std::nullopt;
  return std::optional<LineSetDrawing>(std::in_place, settings);
}

std::unique_ptr<SampleKeeper> LineSetDrawing::keeperFor(std::int32_t width,
                                                        std::int32_t height) const {
  return std::make_unique<FrameSurfaces>(plan_, width, height);
}

std::int32_t LineSetDrawing::draw(EffectSession& session, FrameTime time, SampleKeeper& kept,
                                  RenderedFrame& rendered) const {
  const auto& surfaces = static_cast<const FrameSurfaces&>(kept);
  const std::vector<bool> needed = runsNeeded(plan_, surfaces);
  const auto first =
      static_cast<std::size_t>(std::find(needed.begin(), needed.end(), true) - needed.begin());
  const auto last = static_cast<std::size_t>(
      std::find(needed.rbegin(), needed.rend(), true).base() - needed.begin() - 1);
  const InkOwnership ownership(surfaces, reach_);
  SetCompositor compositor(plan_, ownership);
  for (std::size_t run = first; run <= last; ++run) {
    if (!needed[run]) continue;
    session.settings() = plan_.runSettings()[run];
    const std::int32_t result = session.execute(inkridge::RenderPhase::frame, false, time);
    if (result != 0) {
      // A later run that fails leaves the drawing of the one before in the picture.
      rendered.rgba = run == first ? std::move(session.picture().rgba) : surfaces.asRendered();
      return result;
    }
    // Each run draws over the picture the one before left, whose colours it replaces.
    if (run < last) compositor.takeRun(run, session.picture().rgba);
  }
  LineSetPicture picture = compositor.finish(last, std::move(session.picture().rgba));
  rendered.rgba = std::move(picture.rgba);
  rendered.ink = std::move(picture.ink);
  return 0;
}

}  // namespace inkhost
