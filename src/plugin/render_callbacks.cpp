/*
 * Carries a render from the host's calls to the finished picture. Opening the render puts a new
 * RenderJob in instance.data, the sample callback fills its per-pixel hit arrays, and closing the
 * frame reads the picture into the job, runs the line pipeline and writes the rows back. Closing
 * the render deletes the job, so samples and frame closings count only between those two calls.
 */
#include "plugin/render_callbacks.h"

#include <cmath>
#include <exception>
#include <memory>

#include "frame/render_job.h"
#include "host/host_api.h"
#include "pipeline/render_lines.h"
#include "settings/effect_settings.h"

namespace inkridge {
namespace {

constexpr std::int32_t kDone = 0;
constexpr std::int32_t kFailed = 1;

constexpr const char* kStatusText = "Inkridge Postprocessing";
constexpr const char* kRedrawNotice =
    "Inkridge:\n To see the result, please minimize\n and maximize the window of the "
    "application.\n This is due to a bad redraw\n implementation in Cinema.";

RenderJob* jobOf(const EffectInstance& instance) { return static_cast<RenderJob*>(instance.data); }

// Clearing the pointer makes a repeated call harmless and lets the other callbacks recognise that
// no job is open.
void deleteJob(EffectInstance& instance) {
  delete jobOf(instance);
  instance.data = nullptr;
}

std::int32_t openRender(EffectInstance& instance, const ExecuteRecord& record) {
  // A render opened twice without a closing must not lose the first job.
  deleteJob(instance);
  const HostPicture* picture = HostApi::pictureOf(record.render);
  if (picture == nullptr) return kFailed;
  // The host reports one row less than the picture has.
  const std::int64_t width = HostApi::pictureSize(picture, 0);
  // Widened before the addition, so the largest 32-bit height cannot overflow: a reported 479
  // becomes 480. The size is checked before it is narrowed again for the job.
  const std::int64_t height = std::int64_t{HostApi::pictureSize(picture, 1)} + 1;
  if (!RenderJob::fitsPicture(width, height)) return kFailed;
  try {
    // If this throws, instance.data is still null from the deletion above, and later samples are
    // ignored.
    instance.data =
        new RenderJob(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  } catch (const std::exception&) {
    return kFailed;
  }
  return kDone;
}

void showRedrawNotice() {
  const OwnedText notice = HostApi::makeText(kRedrawNotice);
  if (notice != nullptr) HostApi::messageBox(notice.get());
}

std::int32_t closeFrame(EffectInstance& instance, const ExecuteRecord& record) {
  RenderJob* job = jobOf(instance);
  if (job == nullptr) return kFailed;
  HostPicture* picture = HostApi::pictureOf(record.render);
  // Without a picture there is nothing to read or draw on: the frame has not been done.
  if (picture == nullptr) return kFailed;
  std::unique_ptr<EffectSettings> settings;
  try {
    settings = std::make_unique<EffectSettings>();
  } catch (const std::exception&) {
    return kFailed;
  }
  // The job's rows must hold the host's picture before renderLines, which draws over them.
  for (std::int32_t y = 0; y < job->height; ++y) {
    HostApi::readRow(picture, y, job->width, job->row(y));
  }
  const float time = frameTime(record.timeNumerator, record.timeDenominator);
  try {
    // Failing here leaves the host's picture untouched, since rows are written back only after the
    // lines succeed.
    if (readSettings(&instance, settings.get()) == nullptr) return kFailed;
  } catch (const std::exception&) {
    return kFailed;
  }
  if (renderLines(*job, *settings, time, &reportProgress) != 0) return kFailed;
  settings.reset();
  for (std::int32_t y = 0; y < job->height; ++y) {
    HostApi::writeRow(picture, y, job->width, job->row(y));
  }
  if (record.noticeFlag != 0) showRedrawNotice();
  return kDone;
}

void openPass(EffectInstance& instance, const ExecuteRecord& record) {
  RenderJob* job = jobOf(instance);
  // With a passCount of 3 this holds for passIndex 2 alone. The 64-bit subtraction cannot
  // overflow, whatever count the host gives.
  const bool lastPass = std::int64_t{record.passIndex} == std::int64_t{record.passCount} - 1;
  if (job != nullptr && lastPass) job->resetHitIds();
}

}  // namespace

float frameTime(float numerator, float denominator) {
  // Division by zero is answered before it happens; the check below catches overflow and NaN. So
  // 50 / 25 gives 2, while 3e38 / 0.1 exceeds a float and gives 0.
  if (denominator == 0) return 0;
  const float time = numerator / denominator;
  return std::isfinite(time) ? time : 0;
}

std::int32_t executeCallback(EffectInstance* instance, const ExecuteRecord* record) {
  if (instance == nullptr || record == nullptr) return kFailed;
  const bool opening = record->opening != 0;
  try {
    switch (static_cast<RenderPhase>(record->mode)) {
      case RenderPhase::render:
        if (opening) return openRender(*instance, *record);
        // Closing a render that has no job also succeeds, because deleting null does nothing.
        deleteJob(*instance);
        return kDone;
      case RenderPhase::frame:
        return opening ? kDone : closeFrame(*instance, *record);
      case RenderPhase::pass:
        if (opening) openPass(*instance, *record);
        return kDone;
    }
  } catch (...) {
    // Nothing may unwind into the host.
    return kFailed;
  }
  // Reached for a mode that matches none of the phases, which counts as needing nothing.
  return kDone;
}

void sampleCallback(EffectInstance* instance, const HitRecord* hit, std::int32_t x) {
  if (instance == nullptr || hit == nullptr) return;
  RenderJob* job = jobOf(*instance);
  if (job == nullptr || !job->contains(x, hit->y)) return;
  const std::size_t i = job->pixelIndex(x, hit->y);
  // A miss changes only the id: distance and normal keep what an earlier sample left there, so
  // they describe the pixel only while its hitId is not -1. A later sample of the same pixel
  // replaces an earlier one.
  if (hit->hitFlag == nullptr || *hit->hitFlag == 0 || hit->hit == nullptr) {
    job->hitId[i] = -1;
    return;
  }
  const HitData& data = *hit->hit;
  std::int32_t scratch = 0;
  const HostObject* object = HostApi::objectOfHit(&data, data.faceIndex, &scratch);
  job->hitId[i] = HostApi::objectId(&data, object);
  job->distance[i] = data.distance;
  job->normalX[i] = data.normalX;
  job->normalY[i] = data.normalY;
  job->normalZ[i] = data.normalZ;
}

void reportProgress(std::int32_t percent) {
  HostApi::progress(percent);
  const OwnedText status = HostApi::makeText(kStatusText);
  if (status != nullptr) HostApi::statusText(status.get());
}

}  // namespace inkridge
