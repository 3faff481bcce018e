#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_errors.h"
#include "cli/frame_range.h"
#include "cli/panel_command.h"
#include "cli/render_input.h"
#include "cli/render_run.h"
#include "host/host_api.h"
#include "output/image_output.h"
#include "output/output_names.h"
#include "output/pipeline_dump.h"
#include "render/plugin_renderer.h"
#include "services/message_service.h"
#include "services/service_record_builder.h"
#include "settings/settings_container.h"
#include "settings/settings_file.h"
#include "settings/styles_listing.h"

namespace inkhost {
namespace {

struct SettingsOptions {
  std::string file;
  std::vector<std::string> assignments;
};

struct RenderCommandOptions {
  std::string input;
  std::string output = "inkridge.png";
  SettingsOptions settings;
  std::string size;
  std::string frames;
  double fps = 24;
  double depthScale = 1;
  // Signed, so that a negative count is refused instead of wrapping round to a huge one.
  std::int64_t jobs = std::max(1u, std::thread::hardware_concurrency());
  std::int64_t maxPixels = kDefaultMaxPixels;
  std::string svg;
  std::string dump;
  std::string plugin;
  bool stats = false;
  bool quiet = false;
  std::optional<std::int32_t> failingFrame;  // for the program's own tests
};

void addSettingsOptions(CLI::App& command, SettingsOptions& options) {
  command.add_option("--settings", options.file, "Settings file (JSON)");
  command
      .add_option("--set", options.assignments,
                  "Change one setting: KEY=VALUE, dotted for a line kind (crease.style=Pencil)")
      ->allow_extra_args(false)
      ->take_all();
}

SettingsModel loadSettings(const SettingsOptions& options, bool quiet) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  if (!options.file.empty()) applySettingsFile(settings, options.file, warnings);
  for (const std::string& assignment : options.assignments) {
    applySettingAssignment(settings, assignment, warnings);
  }
  if (!quiet) {
    for (const std::string& warning : warnings)
      std::cerr << "inkridge: warning: " << warning << "\n";
  }
  return settings;
}

void checkFolderOf(const std::string& option, const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder)) {
    throw UsageError(option + " " + path + ": the folder " + folder.string() + " does not exist");
  }
}

InputRequest inputRequest(const RenderCommandOptions& options) {
  InputRequest request;
  if (!options.input.empty()) request.path = options.input;
  if (!options.size.empty()) request.size = parseSize(options.size);
  if (!options.frames.empty()) request.frames = parseFrameRange(options.frames);
  if (!std::isfinite(options.depthScale) || options.depthScale <= 0) {
    throw UsageError("--depth-scale: the scale must be a positive number");
  }
  request.depthScale = options.depthScale;
  if (options.maxPixels < 1) throw UsageError("--max-pixels: at least one pixel");
  request.maxPixels = options.maxPixels;
  return request;
}

void checkRenderOptions(const RenderCommandOptions& options) {
  if (!imageFormatFor(options.output)) {
    throw UsageError("-o " + options.output + ": the name must end in .png, .exr, .tif or .tiff");
  }
  checkFolderOf("-o", options.output);
  if (!options.svg.empty()) checkFolderOf("--svg", options.svg);
  if (!(options.fps > 0) || !std::isfinite(options.fps)) {
    throw UsageError("--fps: the frame rate must be a positive number");
  }
  if (options.jobs < 1) throw UsageError("--jobs: at least one job");
}

// The effect's message boxes (its start-up notice) go to standard error with the program's
// other messages, so that standard output stays for what a command prints.
void showMessageBoxes(bool quiet) {
  if (!quiet) {
    for (const MessageBox& box : recordedMessageBoxes()) std::cerr << box.text << "\n";
  }
  clearRecordedMessageBoxes();
}

void printTimings(const std::vector<FrameTimings>& timings) {
  for (const FrameTimings& frame : timings) {
    std::printf("frame %d: read %.1f ms, effect %.1f ms, write %.1f ms\n", frame.frame,
                frame.readSeconds * 1000, frame.closingSeconds * 1000, frame.writeSeconds * 1000);
  }
  std::fflush(stdout);
}

int render(const RenderCommandOptions& options) {
  checkRenderOptions(options);
  const SettingsModel settings = loadSettings(options.settings, options.quiet);
  RenderInput input = openRenderInput(inputRequest(options));

  const std::filesystem::path pluginPath =
      options.plugin.empty() ? defaultPluginPath() : std::filesystem::path(options.plugin);
  Container container;
  writeSettingsContainer(settings, container);
  PluginRenderers plugins(pluginPath, container, options.fps, options.failingFrame);
  showMessageBoxes(options.quiet);
  std::optional<PipelineDump> inspection;
  if (!options.dump.empty() || !options.svg.empty()) {
    inspection.emplace(settings, options.fps, input.frames.size(), options.dump, options.svg);
  }

  RenderRun run;
  run.source = input.source.get();
  run.input = options.input.empty() ? "the demo scene" : options.input;
  run.frames = input.frames;
  run.jobs = static_cast<std::size_t>(options.jobs);
  run.output.emplace(options.output, input.frames.size());
  run.renderers = plugins.factory();
  if (inspection) {
    run.extras = [&inspection](std::int32_t frame, const FrameSamples& samples,
                               const RenderedFrame& rendered) {
      inspection->write(frame, samples, rendered);
    };
  }
  run.quiet = options.quiet;
  run.progressBar = ::isatty(STDERR_FILENO) != 0;
  const RenderSummary summary = runRender(run);

  if (options.stats) printTimings(summary.timings);
  if (summary.inputError) {
    std::cerr << "inkridge: error: " << *summary.inputError << "\n";
    return kExitUnusable;
  }
  if (!summary.failedFrames.empty()) {
    std::cerr << "inkridge: the effect failed " << summary.failedFrames.size() << " of "
              << input.frames.size() << " frames; they were written as rendered\n";
    return kExitFrameFailed;
  }
  return kExitSuccess;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  // The in-process pipeline of --dump and --svg takes its memory from this host's services,
  // as the plug-in does.
  inkridge::installServiceRecord(buildServiceRecord());
  setMessageBoxesPrinted(false);

  CLI::App app{"Inkridge: line drawings from rendered frames", "inkridge"};
  app.require_subcommand(1);

  RenderCommandOptions renderOptions;
  CLI::App* renderCommand = app.add_subcommand("render", "Render a line drawing");
  renderCommand->add_option("INPUT", renderOptions.input,
                            "OpenEXR G-buffer (#### for the frame number) or mesh scene; "
                            "none: the demo scene");
  renderCommand
      ->add_option("-o,--output", renderOptions.output, "Picture to write: PNG, EXR or TIFF")
      ->capture_default_str();
  addSettingsOptions(*renderCommand, renderOptions.settings);
  renderCommand->add_option("--size", renderOptions.size,
                            "Picture size WxH (mesh scenes, demo; default 1280x720)");
  renderCommand->add_option("--frames", renderOptions.frames, "Frames A-B");
  renderCommand->add_option("--fps", renderOptions.fps, "Frames per second, for the frame time")
      ->capture_default_str();
  renderCommand
      ->add_option("--depth-scale", renderOptions.depthScale,
                   "Factor on every distance (100 for passes in metres)")
      ->capture_default_str();
  renderCommand
      ->add_option("--max-pixels", renderOptions.maxPixels,
                   "The largest picture to read or render, width x height (default: 8K, "
                   "7680x4320)")
      ->capture_default_str();
  renderCommand->add_option("--jobs", renderOptions.jobs,
                            "Frames rendered at once (default: the cores)");
  renderCommand->add_option("--svg", renderOptions.svg, "Also write the fitted curves as SVG");
  renderCommand->add_option("--dump", renderOptions.dump,
                            "Also write the intermediate results to this folder");
  renderCommand->add_option("--plugin", renderOptions.plugin,
                            "The effect plug-in (default: beside the program)");
  renderCommand->add_flag("--stats", renderOptions.stats, "Print the time of each frame's steps");
  renderCommand->add_flag("-q,--quiet", renderOptions.quiet, "Print nothing but errors");
  // Not in the help: lets the program's tests see a frame fail in the effect.
  renderCommand->add_option("--test-fail-frame", renderOptions.failingFrame)->group("");

  SettingsOptions settingsOptions;
  CLI::App* settingsCommand = app.add_subcommand("settings", "Print the effective settings");
  addSettingsOptions(*settingsCommand, settingsOptions);

  CLI::App* stylesCommand = app.add_subcommand("styles", "List the styles and their parameters");

  PanelOptions panelOptions;
  CLI::App* panelCommand = app.add_subcommand("panel", "Edit settings in the settings panel");
  panelCommand->add_option("--settings", panelOptions.settingsFile, "Settings file (JSON)");
  panelCommand->add_option("-o", panelOptions.output, "Settings file to write");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? kExitSuccess : kExitUnusable;
  }

  try {
    if (renderCommand->parsed()) return render(renderOptions);
    if (settingsCommand->parsed()) {
      std::cout << formatSettings(loadSettings(settingsOptions, false));
      return kExitSuccess;
    }
    if (stylesCommand->parsed()) {
      std::cout << listStyles();
      return kExitSuccess;
    }
    if (panelCommand->parsed())
      return runPanelCommand(panelOptions, std::cin, std::cerr, std::cout);
  } catch (const std::exception& error) {
    std::cerr << "inkridge: error: " << error.what() << "\n";
    return kExitUnusable;
  }
  return kExitUnusable;
}

}  // namespace inkhost
