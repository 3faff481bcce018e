#include "cli/render_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/progress_display.h"

namespace inkhost {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// State shared by the workers of one render.
class RenderState {
 public:
  RenderState(const RenderRun& run, std::size_t workers)
      : run_(run), progress_(run.progressBar && !run.quiet, run.frames.size(), workers) {}

  // The index of the next frame to render, or none when all are taken or the render stops.
  std::optional<std::size_t> takeFrame() {
    if (stopped_) return std::nullopt;
    // The atomic increment hands each index to one worker. The counter runs past the end as
    // workers find nothing left, which the next test covers.
    const std::size_t index = next_++;
    if (index >= run_.frames.size()) return std::nullopt;
    return index;
  }

  // The first message is kept and later ones are dropped. Stopping keeps further frames from being
  // taken; frames already taken by other workers still run to their end.
  void stop(const std::string& message) {
    std::lock_guard lock(mutex_);
    if (!summary_.inputError) summary_.inputError = message;
    stopped_ = true;
  }

  // The progress display has its own lock. The rest happens under mutex_, including the `written`
  // callback, which is what makes its calls come one at a time; a slow callback therefore holds up
  // other workers that have a frame to report.
  void frameWritten(std::size_t worker, const std::string& path, bool failed,
                    const FrameTimings& timings) {
    progress_.frameDone(worker);
    std::lock_guard lock(mutex_);
    summary_.timings.push_back(timings);
    if (failed) summary_.failedFrames.push_back(timings.frame);
    if (run_.written) run_.written(timings, failed);
    if (failed || !run_.quiet) {
      // The bar has no line break after it, so it is cleared before a message is printed. Failed
      // frames are reported even when quiet.
      progress_.clear();
      if (failed) {
        std::fprintf(stderr,
                     "inkridge: frame %d: the effect failed; %s holds the picture as rendered\n",
                     timings.frame, path.c_str());
      } else {
        std::fprintf(stderr, "inkridge: wrote %s\n", path.c_str());
      }
    }
  }

  ProgressDisplay& progress() { return progress_; }
  // Call it once, after the workers and their writes have ended: it takes no lock and moves the
  // summary out. Sorting is needed because frames are recorded in the order they finish.
  RenderSummary finish() {
    progress_.clear();
    std::sort(summary_.failedFrames.begin(), summary_.failedFrames.end());
    std::sort(summary_.timings.begin(), summary_.timings.end(),
              [](const FrameTimings& a, const FrameTimings& b) { return a.frame < b.frame; });
    return std::move(summary_);
  }

 private:
  const RenderRun& run_;
  ProgressDisplay progress_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  RenderSummary summary_;
};

std::string notEnoughMemory(const RenderRun& run, std::int32_t frame) {
  return run.input + ", frame " + std::to_string(frame) + ": not enough memory for its " +
         std::to_string(run.source->width()) + "x" + std::to_string(run.source->height()) +
         " pixels";
}

// Writes a rendered frame's files. Never throws: a failure stops the render with its message.
void writeFrame(const RenderRun& run, RenderState& state, std::size_t worker, FrameTimings timings,
                const FrameSamples& samples, const RenderedFrame& rendered) {
  const std::int32_t frame = timings.frame;
  // std::bad_alloc derives from std::exception, so its handler has to come first for the message
  // to name the frame and its size.
  try {
    const auto start = std::chrono::steady_clock::now();
    const std::string path = run.outputs->writePicture(frame, samples, rendered);
    timings.writeSeconds = secondsSince(start);
    state.frameWritten(worker, path, rendered.effectFailed, timings);
  } catch (const std::bad_alloc&) {
    state.stop(notEnoughMemory(run, frame));
  } catch (const std::exception& error) {
    state.stop(error.what());
  }
}

void renderFrames(const RenderRun& run, RenderState& state, std::size_t worker) {
  const FrameSource& source = *run.source;
  // An inspection gets the whole input; otherwise the renderer keeps just what the outputs will
  // read.
  const KeptInput kept = run.inspect ? KeptInput{true, true} : run.outputs->inputRead();
  std::unique_ptr<FrameRenderer> renderer;
  try {
    renderer = run.renderers([&state, worker](std::int32_t percent) {
      state.progress().frameProgress(worker, percent);
    });
    renderer->open(source.width(), source.height());
  } catch (const std::exception& error) {
    state.stop(error.what());
    return;
  }
  // A frame's files are written while the worker renders its next frame (encoding a picture
  // is a good part of a frame's work), one frame at a time. The writer keeps only its picture
  // and what it writes of the input; a frame whose passes go into the file as layers is
  // written before the next one starts, so that a worker never holds two frames' passes.
  const KeptInput written = run.outputs->inputRead();
  std::future<void> writing;
  while (const auto index = state.takeFrame()) {
    const std::int32_t frame = run.frames[*index];
    try {
      FrameTimings timings;
      timings.frame = frame;
      auto samples = std::make_unique<FrameSamples>();
      auto rendered =
          std::make_unique<RenderedFrame>(renderer->render(source, frame, kept, *samples));
      timings.readSeconds = rendered->readSeconds;
      timings.closingSeconds = rendered->closingSeconds;
      if (run.inspect) run.inspect(frame, *samples, *rendered);
      // Waits for the previous frame's write, so a worker has at most one write under way.
      if (writing.valid()) writing.get();
      if (written.passes) {
        writeFrame(run, state, worker, timings, *samples, *rendered);
        continue;
      }
      // The inspection has already run, so what the writer does not read can be released before
      // the samples are handed over.
      samples->samples = {};
      if (!written.colour) samples->rgba = {};
      // The task owns the samples and the picture but refers to `run` and `state`, so it must end
      // before they do; the wait after the loop sees to that.
      writing = std::async(std::launch::async,
                           [&run, &state, worker, timings, samples = std::move(samples),
                            rendered = std::move(rendered)] {
                             writeFrame(run, state, worker, timings, *samples, *rendered);
                           });
    } catch (const std::bad_alloc&) {
      state.stop(notEnoughMemory(run, frame));
    } catch (const std::exception& error) {
      state.stop(error.what());
    }
  }
  // Also reached after a stop: the last write still has to be recorded before finish reads the
  // summary.
  if (writing.valid()) writing.get();
  try {
    renderer->close();
  } catch (const std::exception& error) {
    state.stop(error.what());
  }
}

}  // namespace

RenderSummary runRender(const RenderRun& run) {
  // Between one worker and one per frame: 8 jobs for 3 frames give 3 workers, and 0 jobs give 1.
  // With no frames, the single worker finds nothing to take.
  const std::size_t workers =
      std::clamp<std::size_t>(run.jobs, 1, std::max<std::size_t>(run.frames.size(), 1));
  RenderState state(run, workers);
  if (workers == 1) {
    renderFrames(run, state, 0);
  } else {
    // The threads join when this vector is destroyed at the end of the block, so finish runs after
    // the last worker.
    std::vector<std::jthread> threads;
    for (std::size_t worker = 0; worker < workers; ++worker) {
      threads.emplace_back([&run, &state, worker] { renderFrames(run, state, worker); });
    }
  }
  return state.finish();
}

}  // namespace inkhost
