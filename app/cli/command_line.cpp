#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_checks.h"
#include "cli/command_errors.h"
#include "cli/frame_range.h"
#include "cli/frame_report.h"
#include "cli/panel_command.h"
#include "cli/render_input.h"
#include "cli/render_run.h"
#include "cli/settings_describe_option.h"
#include "cli/settings_fit_run.h"
#include "fit/fit_report.h"
#include "host/host_api.h"
#include "line_sets/line_set_drawing.h"
#include "output/frame_outputs.h"
#include "output/picture_files.h"
#include "output/pipeline_dump.h"
#include "pictures/picture_codec_library.h"
#include "process/heap_arenas.h"
#include "process/reading_threads.h"
#include "process/usable_cores.h"
#include "render/frame_pattern.h"
#include "render/plugin_library.h"
#include "render/plugin_renderer.h"
#include "services/message_service.h"
#include "services/service_record_builder.h"
#include "settings_io/length_scaling.h"
#include "settings_io/settings_container.h"
#include "settings_io/settings_file.h"
#include "settings_io/styles_listing.h"
#include "studio/studio_server.h"

namespace inkhost {
namespace {

struct SettingsOptions {
  std::string file;
  std::vector<std::string> assignments;
};

// What shapes the frames that `render` and `studio` show the effect.
struct FrameOptions {
  std::string input;
  std::string size;
  std::string frames;
  double fps = 24;
  double depthScale = 1;
  std::int64_t maxPixels = kDefaultMaxPixels;
};

struct RenderCommandOptions {
  FrameOptions frame;
  OutputRequest output;
  std::string outputMode = "frame";
  SettingsOptions settings;
  // Signed, so that a negative count is refused instead of wrapping round to a huge one.
  std::int64_t jobs = static_cast<std::int64_t>(usableCores());
  std::string plugin;
  std::string chunk;
  bool skipExisting = false;
  std::string report;
  bool stats = false;
  bool quiet = false;
  bool fit = false;  // --fit; the settings command takes INPUT and its options with it
  std::optional<std::int32_t> failingFrame;  // for the program's own tests
};

// A check of an option's value, read as T, that fails with `requirement` (after the option's
// name) when `accepts` refuses it.
template <class T, class Accepts>
CLI::Validator requiring(Accepts accepts, const std::string& requirement) {
  return CLI::Validator(
      [accepts, requirement](std::string& text) {
        T value{};
        return CLI::detail::lexical_cast(text, value) && accepts(value) ? std::string()
                                                                        : requirement;
      },
      "");
}

// CLI11's PositiveNumber lets NaN through.
bool isFinitePositive(double value) { return std::isfinite(value) && value > 0; }

void addSettingsOptions(CLI::App& command, SettingsOptions& options) {
  command.add_option("--settings", options.file, "Settings file (JSON)");
  command
      .add_option("--set", options.assignments,
                  "Change one setting: KEY=VALUE, dotted for a line kind (crease.style=Pencil)")
      ->allow_extra_args(false)
      ->take_all();
}

// `keysSet` receives the top-level keys that the user set.
SettingsModel loadSettings(const SettingsOptions& options, bool quiet,
                           std::set<std::string>* keysSet = nullptr) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  if (!options.file.empty()) applySettingsFile(settings, options.file, warnings, keysSet);
  for (const std::string& assignment : options.assignments) {
    applySettingAssignment(settings, assignment, warnings, keysSet);
  }
  if (!quiet) {
    for (const std::string& warning : warnings)
      std::cerr << "inkridge: warning: " << warning << "\n";
  }
  return settings;
}

void addFrameOptions(CLI::App& command, FrameOptions& options) {
  command.add_option("INPUT", options.input,
                     "OpenEXR G-buffer (#### for the frame number) or mesh scene; "
                     "none: the demo scene");
  command.add_option("--size", options.size,
                     "Picture size WxH (mesh scenes, demo; default 1280x720)");
  command.add_option("--frames", options.frames, "Frames A-B");
  command.add_option("--fps", options.fps, "Frames per second, for the frame time")
      ->capture_default_str()
      ->check(requiring<double>(isFinitePositive, "the frame rate must be a positive number"));
  command
      .add_option("--depth-scale", options.depthScale,
                  "Factor on every distance (100 for passes in metres)")
      ->capture_default_str()
      ->check(requiring<double>(isFinitePositive, "the scale must be a positive number"));
  command
      .add_option("--max-pixels", options.maxPixels,
                  "The largest picture to read or render, width x height (default: 8K, "
                  "7680x4320)")
      ->capture_default_str();
}

InputRequest inputRequest(const FrameOptions& options) {
  InputRequest request;
  if (!options.input.empty()) request.path = options.input;
  if (!options.size.empty()) request.size = parseSize(options.size);
  if (!options.frames.empty()) request.frames = parseFrameRange(options.frames);
  request.depthScale = options.depthScale;
  if (options.maxPixels < 1) throw UsageError("--max-pixels: at least one pixel");
  request.maxPixels = options.maxPixels;
  return request;
}

void checkRenderOptions(const RenderCommandOptions& options) {
  const std::string& picture = options.output.picture;
  if (!imageFormatFor(picture)) {
    throw UsageError("-o " + picture + ": the name must end in .png, .exr, .tif or .tiff");
  }
  if (options.output.layers && imageFormatFor(picture) != ImageFormat::Exr) {
    throw UsageError("--layers: -o " + picture + " is no EXR file; only EXR holds layers");
  }
  checkFolderOf("-o", picture);
  if (!options.output.svg.empty()) checkFolderOf("--svg", options.output.svg);
  if (!options.chunk.empty()) parseFrameChunk(options.chunk);
}

// The frames this run draws: its --chunk of the input's frames, less those whose files are
// all there already with --skip-existing (a file is renamed into place only once complete,
// so one left half-written by a killed run does not count).
std::vector<std::int32_t> framesToDraw(const RenderCommandOptions& options,
                                       const std::vector<std::int32_t>& inputFrames,
                                       const FrameOutputs& outputs) {
  std::vector<std::int32_t> frames =
      options.chunk.empty() ? inputFrames
                            : framesOfChunk(inputFrames, parseFrameChunk(options.chunk));
  if (!options.skipExisting) return frames;
  std::vector<std::int32_t> missing;
  for (const std::int32_t frame : frames) {
    const std::vector<std::string> files = outputs.files(frame);
    const bool done = std::all_of(files.begin(), files.end(), [](const std::string& file) {
      return std::filesystem::is_regular_file(file);
    });
    if (done) {
      if (options.report == "json") printFrameReport({frame, "skipped", files, std::nullopt});
    } else {
      missing.push_back(frame);
    }
  }
  return missing;
}

// The files the input reads: every frame of a sequence on disk, not only those rendered.
std::vector<std::string> inputFiles(const std::string& input) {
  if (input.empty()) return {};
  const FramePattern pattern(input);
  if (!pattern.isSequence()) return {input};
  std::vector<std::string> files;
  for (const std::int32_t frame : pattern.framesOnDisk()) files.push_back(pattern.fileName(frame));
  return files;
}

void printTimings(const std::vector<FrameTimings>& timings) {
  for (const FrameTimings& frame : timings) {
    std::printf("frame %d: read %.1f ms, effect %.1f ms, write %.1f ms\n", frame.frame,
                frame.readSeconds * 1000, frame.closingSeconds * 1000, frame.writeSeconds * 1000);
  }
  std::fflush(stdout);
}

// The user's settings and the keys they set, read before the input is opened.
struct UserSettings {
  SettingsModel settings;
  std::set<std::string> keys;
};

UserSettings userSettings(const RenderCommandOptions& options) {
  UserSettings user;
  user.settings = loadSettings(options.settings, options.quiet, &user.keys);
  return user;
}

std::optional<SettingsFit> fitIfAsked(const RenderCommandOptions& options, const UserSettings& user,
                                      RenderInput& input) {
  if (!options.fit) return std::nullopt;
  return fitToFirstFrame(input, user.settings, user.keys, options.quiet);
}

// Line sets of materials need frames with material ids.
void checkMaterialIds(const SettingsModel& settings, const RenderInput& input) {
  if (!input.withoutMaterialIds) return;
  for (const LineSet& set : settings.lineSets) {
    if (!set.materials.empty()) {
      throw InputError(*input.withoutMaterialIds +
                       ": has no material ids (IndexMA or a Cryptomatte material layer) for "
                       "line set \"" + set.name + "\", which names materials");
    }
  }
}

int printSettings(const RenderCommandOptions& options) {
  const bool inputGiven = !options.frame.input.empty() || !options.frame.size.empty() ||
                          !options.frame.frames.empty() || options.frame.depthScale != 1;
  if (!options.fit && inputGiven) {
    throw UsageError("settings: INPUT, --size, --frames and --depth-scale are for --fit");
  }
  const UserSettings user = userSettings(options);
  if (!options.fit) {
    std::cout << formatSettings(user.settings);
    return kExitSuccess;
  }
  RenderInput input = openRenderInput(inputRequest(options.frame));
  const SettingsModel fitted = fitIfAsked(options, user, input)->settings;
  for (const std::string& warning : clampWarnings(scaleLengths(fitted, input.source->height()))) {
    std::cerr << "inkridge: warning: " << warning << "\n";
  }
  std::cout << formatSettings(fitted);
  return kExitSuccess;
}

int render(const RenderCommandOptions& options) {
  checkRenderOptions(options);
  const UserSettings user = userSettings(options);
  RenderInput input = openRenderInput(inputRequest(options.frame));
  const std::size_t workers = std::min(static_cast<std::size_t>(options.jobs), input.frames.size());
  setConcurrentReads(workers);
  limitHeapsToJobs(workers);
  const std::optional<SettingsFit> fit = fitIfAsked(options, user, input);
  const SettingsModel& settings = fit ? fit->settings : user.settings;
  mapInputSamples(input, settings);
  const ScaledLengths framed = scaleLengths(settings, input.source->height());
  OutputRequest request = options.output;
  request.mode = *outputModeNamed(options.outputMode);  // the option checks the name
  checkMaterialIds(settings, input);
  const std::optional<LineSetDrawing> lineSets = LineSetDrawing::ofSettings(framed.settings);
  if (lineSets) request.lineSets = &lineSets->plan();
  // Files are numbered by the whole range, so that every chunk names its frames as a render
  // of all of them would.
  const FrameOutputs outputs(request, input.frames);
  if (const auto clash = outputs.clash(inputFiles(options.frame.input))) throw UsageError(*clash);
  if (fit && outputs.dumpNames()) {
    const std::int32_t first = input.frames.front();
    writeFitRecord(outputs.dumpNames()->forFrame(first), first, *fit);
  }

  const std::filesystem::path pluginPath =
      options.plugin.empty() ? defaultPluginPath() : std::filesystem::path(options.plugin);
  Container container;
  writeSettingsContainer(framed.settings, container);
  PluginRendererFactory plugins(pluginPath, container, options.frame.fps, options.failingFrame,
                                lineSets ? &*lineSets : nullptr);
  // Ready by the time the first frame is drawn; made only for pictures that need the module,
  // whose load would otherwise just hold up the reading of the first frames.
  std::optional<PictureCodecPreload> codecPreload;
  if (encodedThroughCodecModule(outputs.pictureName(input.frames.front()))) codecPreload.emplace();
  showMessageBoxes(options.quiet);
  std::optional<PipelineDump> inspection;
  if (outputs.dumpNames() || outputs.svgNames()) {
    inspection.emplace(framed.settings, options.frame.fps, outputs.dumpNames(), outputs.svgNames(),
                       lineSets ? &*lineSets : nullptr);
  }

  RenderRun run;
  run.source = input.source.get();
  run.input = options.frame.input.empty() ? "the demo scene" : options.frame.input;
  run.frames = framesToDraw(options, input.frames, outputs);
  run.jobs = static_cast<std::size_t>(options.jobs);
  run.outputs = &outputs;
  run.renderers = plugins.factory();
  if (options.report == "json") {
    // A failed frame has its picture, as rendered, and no inspection output.
    run.written = [&outputs](const FrameTimings& timings, bool effectFailed) {
      printFrameReport({timings.frame, effectFailed ? "effect failed" : "done",
                        effectFailed ? std::vector{outputs.pictureName(timings.frame)}
                                     : outputs.files(timings.frame),
                        timings.closingSeconds});
    };
  }
  if (inspection) {
    run.inspect = [&inspection](std::int32_t frame, const FrameSamples& samples,
                                const RenderedFrame& rendered) {
      inspection->write(frame, samples, rendered);
    };
  }
  run.quiet = options.quiet;
  run.progressBar = ::isatty(STDERR_FILENO) != 0;
  const RenderSummary summary = runRender(run);

  if (options.stats) {
    if (fit) std::printf("%s\n", fitSummaryLine(*fit, input.frames.front()).c_str());
    if (settings.referenceHeight) {
      std::printf("%s\n", lengthScalingLine(settings, framed).c_str());
    }
    printTimings(summary.timings);
  }
  if (summary.inputError) {
    std::cerr << "inkridge: error: " << *summary.inputError << "\n";
    return kExitUnusable;
  }
  if (!summary.failedFrames.empty()) {
    std::cerr << "inkridge: the effect failed " << summary.failedFrames.size() << " of "
              << run.frames.size() << " frames; they were written as rendered\n";
    return kExitFrameFailed;
  }
  return kExitSuccess;
}

struct StudioCommandOptions {
  FrameOptions frame;
  std::string settingsFile;
  std::int32_t port = 0;
  bool open = false;
  bool fit = false;
};

int studio(const StudioCommandOptions& options) {
  if (options.port < 0 || options.port > 65535) throw UsageError("--port: 0 to 65535");
  // A settings file that does not exist yet is where Save will write.
  SettingsOptions settingsOptions;
  if (std::filesystem::exists(options.settingsFile)) settingsOptions.file = options.settingsFile;
  std::set<std::string> keys;
  SettingsModel settings = loadSettings(settingsOptions, false, &keys);
  RenderInput input = openRenderInput(inputRequest(options.frame));
  if (options.fit) settings = fitToFirstFrame(input, settings, keys, false).settings;
  mapInputSamples(input, settings);

  StudioSetup setup;
  setup.source = input.source.get();
  setup.frames = input.frames;
  setup.framesPerSecond = options.frame.fps;
  writeSettingsContainer(settings, setup.settings);
  setup.sampleMapping = settings.sampleMapping();
  setup.referenceHeight = settings.referenceHeight;
  setup.lineSets = settings.lineSets;
  setup.settingsFile = options.settingsFile;
  setup.port = static_cast<std::uint16_t>(options.port);
  setup.openBrowser = options.open;
  setup.plugin = defaultPluginPath();
  return runStudio(setup, std::cout);
}

// A subcommand, and what runs it once the command line names it.
struct Subcommand {
  CLI::App* command;
  std::function<int()> run;
};

// -o, --output-mode and --layers: the picture `render` writes.
void addPictureOptions(CLI::App& command, RenderCommandOptions& options) {
  command.add_option("-o,--output", options.output.picture, "Picture to write: PNG, EXR or TIFF")
      ->capture_default_str();
  command
      .add_option("--output-mode", options.outputMode,
                  "What the picture holds: frame, paper, lines or over")
      ->check(CLI::IsMember({"frame", "paper", "lines", "over"}))
      ->capture_default_str();
  command.add_flag("--layers", options.output.layers,
                   "EXR: also the line coverage and the input's passes as layers");
}

Subcommand addRenderCommand(CLI::App& app) {
  const auto options = std::make_shared<RenderCommandOptions>();
  CLI::App* command = app.add_subcommand("render", "Render a line drawing");
  addFrameOptions(*command, options->frame);
  addPictureOptions(*command, *options);
  addSettingsOptions(*command, options->settings);
  command->add_option("--jobs", options->jobs, "Frames rendered at once (default: the cores)")
      ->check(
          requiring<std::int64_t>([](std::int64_t jobs) { return jobs >= 1; }, "at least one job"));
  command->add_option("--svg", options->output.svg, "Also write the fitted curves as SVG");
  command->add_option("--dump", options->output.dump,
                      "Also write the intermediate results to this folder");
  command->add_option("--plugin", options->plugin,
                      "The effect plug-in (default: the one installed with the program)");
  command->add_option("--chunk", options->chunk,
                      "Render only the K-th of N equal slices of the frames: K/N");
  command->add_flag("--skip-existing", options->skipExisting,
                    "Do not draw frames whose files all exist");
  command
      ->add_option("--report", options->report, "Print a line per frame on standard output: json")
      ->check(CLI::IsMember({"json"}));
  command->add_flag("--stats", options->stats, "Print the time of each frame's steps");
  command->add_flag("--fit", options->fit,
                    "Fit the distance settings and the depth mapping to the first frame");
  command->add_flag("-q,--quiet", options->quiet, "Print nothing but errors");
  // Not in the help: lets the program's tests see a frame fail in the effect.
  command->add_option("--test-fail-frame", options->failingFrame)->group("");
  return {command, [options] { return render(*options); }};
}

Subcommand addSettingsCommand(CLI::App& app) {
  const auto options = std::make_shared<RenderCommandOptions>();
  CLI::App* command = app.add_subcommand("settings", "Print the effective settings");
  addSettingsOptions(*command, options->settings);
  command->add_flag("--fit", options->fit, "Fit the settings to the first frame of INPUT");
  command->add_option("INPUT", options->frame.input,
                      "With --fit: G-buffer file or sequence, or mesh scene; none: the "
                      "demo scene");
  command->add_option("--size", options->frame.size, "With --fit: as for render");
  command->add_option("--frames", options->frame.frames, "With --fit: as for render");
  command->add_option("--depth-scale", options->frame.depthScale, "With --fit: as for render");
  const auto describe = std::make_shared<bool>(false);
  addDescribeOption(*command, *describe);
  return {command, [options, describe, command] {
            return *describe ? printSettingsDescription(*command, std::cout)
                             : printSettings(*options);
          }};
}

Subcommand addStylesCommand(CLI::App& app) {
  const auto asJson = std::make_shared<bool>(false);
  CLI::App* command = app.add_subcommand("styles", "List the styles and their parameters");
  command->add_flag("--json", *asJson, "As JSON, for programs");
  return {command, [asJson] {
            std::cout << (*asJson ? listStylesJson() : listStyles());
            return kExitSuccess;
          }};
}

Subcommand addStudioCommand(CLI::App& app) {
  const auto options = std::make_shared<StudioCommandOptions>();
  CLI::App* command =
      app.add_subcommand("studio", "Edit settings in a browser, with a live preview");
  addFrameOptions(*command, options->frame);
  command->add_option("--settings", options->settingsFile,
                      "Settings file (JSON) to start from and to save to");
  command->add_option("--port", options->port, "Port on 127.0.0.1 (0: a free one)")
      ->capture_default_str();
  command->add_flag("--open", options->open, "Open the studio in the browser");
  command->add_flag("--fit", options->fit, "Fit the settings to the first frame of INPUT");
  return {command, [options] { return studio(*options); }};
}

Subcommand addPanelCommand(CLI::App& app) {
  const auto options = std::make_shared<PanelOptions>();
  CLI::App* command = app.add_subcommand("panel", "Edit settings in the settings panel");
  command->add_option("--settings", options->settingsFile, "Settings file (JSON)");
  command->add_option("-o", options->output, "Settings file to write");
  return {command, [options] { return runPanelCommand(*options, std::cin, std::cerr, std::cout); }};
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  // The in-process pipeline of --dump and --svg takes its memory from this host's services,
  // as the plug-in does.
  inkridge::installServiceRecord(buildServiceRecord());
  setMessageBoxesPrinted(false);

  CLI::App app{"Inkridge: line drawings from rendered frames", "inkridge"};
  app.set_version_flag("--version", std::string("inkridge ") + INKRIDGE_VERSION);
  app.require_subcommand(1);
  // In this order in the help.
  const std::vector<Subcommand> subcommands = {addRenderCommand(app), addSettingsCommand(app),
                                               addStylesCommand(app), addStudioCommand(app),
                                               addPanelCommand(app)};

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? kExitSuccess : kExitUnusable;
  }

  try {
    for (const Subcommand& subcommand : subcommands) {
      if (subcommand.command->parsed()) return subcommand.run();
    }
  } catch (const std::exception& error) {
    std::cerr << "inkridge: error: " << error.what() << "\n";
    return kExitUnusable;
  }
  return kExitUnusable;
}

}  // namespace inkhost
