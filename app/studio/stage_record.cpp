/*
 * Reruns the pipeline on a preview's samples and keeps the last result, keyed by the preview's
 * generation, for repeated requests.
 */
#include "studio/stage_record.h"

#include <stdexcept>
#include <vector>

#include "output/pipeline_dump.h"

namespace inkhost {

std::shared_ptr<const StageRecord> StageRecords::of(const Preview& preview) {
  // Held during the recording too, so that simultaneous requests for one picture run the pipeline
  // once and the later ones find it kept.
  const std::lock_guard lock(mutex_);
  if (kept_ != nullptr && kept_->generation == preview.generation) return kept_;
  if (preview.samples == nullptr || !preview.error.empty() || preview.effectFailed) {
    throw std::runtime_error("the picture on show has no stages: the effect drew nothing");
  }
  auto stages = std::make_shared<StageRecord>();
  stages->generation = preview.generation;
  stages->width = preview.samples->width;
  stages->height = preview.samples->height;
  std::vector<std::uint8_t> rgba;
  if (recordPipeline(preview.settings, preview.frame, framesPerSecond_, *preview.samples, true,
                     stages->record, rgba) != 0) {
    throw std::runtime_error("the pipeline failed on the picture on show");
  }
  // Reached only after success, so a failed run leaves the earlier record in place.
  kept_ = std::move(stages);
  return kept_;
}

}  // namespace inkhost
