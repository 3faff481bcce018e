#include "cli/settings_fit_run.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cli/command_errors.h"
#include "fit/fit_report.h"
#include "fit/frame_fit.h"
#include "output/file_replacement.h"
#include "output/output_names.h"
#include "render/mapped_source.h"
#include "render/prefetched_frame_source.h"

namespace inkhost {

SettingsFit fitToFirstFrame(RenderInput& input, const SettingsModel& user,
                            const std::set<std::string>& userKeys, bool quiet) {
  const std::int32_t frame = input.frames.front();
  FrameSamples first;
  try {
    first = input.source->frame(frame);
  } catch (const std::runtime_error& error) {
    throw InputError(error.what());
  }
  SettingsFit fit = fitToFrame(first, user, userKeys);
  input.source =
      std::make_unique<PrefetchedFrameSource>(std::move(input.source), frame, std::move(first));
  if (!quiet && !fit.note.empty()) std::cerr << "inkridge: warning: --fit: " << fit.note << "\n";
  return fit;
}

void mapInputSamples(RenderInput& input, const SettingsModel& settings) {
  SampleMapping mapping = settings.sampleMapping();
  if (mapping.isIdentity()) return;
  input.source = std::make_unique<MappedSource>(std::move(input.source), std::move(mapping));
}

void writeFitRecord(const std::filesystem::path& folder, std::int32_t frame,
                    const SettingsFit& fit) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw std::runtime_error(folder.string() + ": cannot create the folder: " + error.message());
  }
  replaceFileWithText((folder / "fit.json").string(), fitRecordJson(fit, frame));
}

}  // namespace inkhost
