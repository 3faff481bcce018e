// The stages of the picture on show (edge maps, chains, curves) for the studio's stages view
// and SVG download: the pipeline run once more in this process, with the preview's settings on
// the preview's frame, kept until a newer picture is asked about.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "output/pipeline_recorder.h"
#include "studio/preview_renderer.h"

namespace inkhost {

struct StageRecord {
  std::uint64_t generation = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PipelineRecorder record;
};

class StageRecords {
 public:
  explicit StageRecords(double framesPerSecond) : framesPerSecond_(framesPerSecond) {}

  // The stages of `preview`, recorded now unless they are kept. Throws std::runtime_error
  // when the preview has no picture or the pipeline fails.
  std::shared_ptr<const StageRecord> of(const Preview& preview);

 private:
  double framesPerSecond_;
  std::mutex mutex_;
  std::shared_ptr<const StageRecord> kept_;
};

}  // namespace inkhost
