#include "fit/softened_objects_fit.h"

#include <algorithm>
#include <utility>

#include "fit/object_tallies.h"
#include "render/sample_lattice.h"
#include "settings_io/host_settings.h"

namespace inkhost {
namespace {

bool sameNormal(const PixelSample& a, const PixelSample& b) {
  return a.normal[0] == b.normal[0] && a.normal[1] == b.normal[1] && a.normal[2] == b.normal[2];
}

}  // namespace

std::map<std::int32_t, ShadingTally> surveyShading(const FrameSamples& frame) {
  ObjectTallies<ShadingTally> survey;
  const auto count = [&survey](const PixelSample& pixel, const PixelSample& neighbour) {
    if (!neighbour.hit || neighbour.objectId != pixel.objectId) return;
    ShadingTally& tally = survey.of(pixel.objectId);
    ++tally.pairs;
    if (sameNormal(pixel, neighbour)) ++tally.samePairs;
  };
  const auto width = static_cast<std::size_t>(frame.width);
  SampleLattice(frame).forEachPixel(frame, [&](std::int32_t x, std::int32_t y) {
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    const PixelSample& pixel = frame.samples[at];
    if (!pixel.hit) return;
    if (x + 1 < frame.width) count(pixel, frame.samples[at + 1]);
    if (y + 1 < frame.height) count(pixel, frame.samples[at + width]);
  });
  return std::move(survey).take();
}

std::vector<std::int32_t> shadedSmooth(const std::map<std::int32_t, ShadingTally>& shading) {
  std::vector<std::int32_t> ids;
  for (const auto& [id, tally] : shading) {  // in the order of the ids
    if (tally.pairs >= kLeastShadingPairs && tally.samePairs * kFlatPairShare < tally.pairs) {
      ids.push_back(id);
    }
  }
  return ids;
}

void fitSoftenedObjects(const std::vector<std::int32_t>& shadedSmooth, const NormalSurvey& normals,
                        const std::set<std::string>& userKeys, SettingsFit& fit) {
  if (userKeys.contains(std::string(host_settings::softenedObjects.key))) return;
  const std::vector<std::int32_t>& smooth = fit.settings.smoothObjects;
  for (std::int32_t id : shadedSmooth) {
    const auto found = normals.objects.find(id);
    if (found == normals.objects.end() || std::binary_search(smooth.begin(), smooth.end(), id)) {
      continue;
    }
    // The survey lists an object only for a mark at the smallest angle, a turn or a step.
    const NormalTally& marks = found->second;
    if (marks.turns[0] * kSoftenedSteps >= marks.steps[0] * kSoftenedTurns) {
      fit.settings.softenedObjects.push_back(id);
    }
  }
}

}  // namespace inkhost
