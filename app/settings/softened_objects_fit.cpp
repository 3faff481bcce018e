#include "settings/softened_objects_fit.h"

#include <algorithm>
#include <utility>

#include "render/sample_lattice.h"
#include "settings/object_tallies.h"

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
  const SampleLattice lattice(frame);
  for (std::int32_t y = lattice.first; y < frame.height; y += lattice.stride) {
    const PixelSample* const row = frame.samples.data() + static_cast<std::size_t>(y) * width;
    const bool below = y + 1 < frame.height;
    for (std::size_t x = lattice.first; x < width; x += lattice.stride) {
      if (!row[x].hit) continue;
      if (x + 1 < width) count(row[x], row[x + 1]);
      if (below) count(row[x], row[x + width]);
    }
  }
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
  if (userKeys.contains("softenedObjects")) return;
  const std::vector<std::int32_t>& smooth = fit.settings.smoothObjects;
  for (std::int32_t id : shadedSmooth) {
    const auto found = normals.objects.find(id);
    if (found == normals.objects.end() || std::binary_search(smooth.begin(), smooth.end(), id)) {
      continue;
    }
    const NormalTally& marks = found->second;
    if (marks.turns[0] > 0 && marks.turns[0] * kSoftenedSteps >= marks.steps[0] * kSoftenedTurns) {
      fit.settings.softenedObjects.push_back(id);
    }
  }
}

}  // namespace inkhost
