#include "studio/studio_server.h"

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "output/file_replacement.h"
#include "pictures/picture_codec_library.h"
#include "render/plugin_library.h"
#include "services/message_service.h"
#include "studio/browser_pictures.h"
#include "studio/ending_signals.h"
#include "studio/preview_renderer.h"
#include "studio/request_guard.h"
#include "studio/stage_record.h"
#include "studio/studio_dialogs.h"
#include "studio/studio_page.h"

extern char** environ;

namespace inkhost {
namespace {

using nlohmann::json;

// Edits are a few bytes; anything near this is no request of the page's.
constexpr std::size_t kLargestBody = 64 * 1024;
// A preview request waits this long for its picture, then the page asks again.
constexpr std::chrono::seconds kPreviewWait{20};
constexpr const char* kTokenHeader = "X-Inkridge-Token";

class RequestRefused : public std::runtime_error {
 public:
  RequestRefused(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

std::optional<std::string> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

RequestCredentials credentialsOf(const httplib::Request& request) {
  RequestCredentials credentials{header(request, "Host"), header(request, "Origin"),
                                 header(request, kTokenHeader)};
  if (!credentials.token && request.has_param("token")) {
    credentials.token = request.get_param_value("token");
  }
  return credentials;
}

void sendError(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(json{{"error", message}}.dump(), "application/json");
}

void sendJson(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

json bodyOf(const httplib::Request& request) {
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    throw RequestRefused(400, "the request's body is no JSON object");
  }
  return body;
}

template <class T>
T field(const json& body, const char* name) {
  const auto found = body.find(name);
  if (found == body.end()) throw RequestRefused(400, std::string("the request names no ") + name);
  try {
    return found->get<T>();
  } catch (const json::exception&) {
    throw RequestRefused(400, std::string("the request's ") + name + " has the wrong type");
  }
}

DialogTarget targetOf(const json& body) {
  const std::string name = field<std::string>(body, "dialog");
  if (name == "panel") return DialogTarget::panel;
  if (name == "modal") return DialogTarget::modal;
  throw RequestRefused(400, "no dialog \"" + name + "\": panel or modal");
}

std::int32_t gadgetIdOf(const json& body) {
  const json id = field<json>(body, "id");
  if (!id.is_number_integer()) throw RequestRefused(400, "the gadget id is no whole number");
  const auto number = id.get<std::int64_t>();
  if (number < INT32_MIN || number > INT32_MAX) throw RequestRefused(404, "no such gadget");
  return static_cast<std::int32_t>(number);
}

// The picture on show; a page that asks before the first picture is drawn (a large frame on a
// busy machine) waits for it rather than getting an error it would have to retry.
std::shared_ptr<const Preview> shownPreview(const PreviewRenderer& previews) {
  constexpr std::chrono::seconds kFirstPictureWait{60};
  std::shared_ptr<const Preview> preview = previews.latest();
  if (preview == nullptr) preview = previews.await(0, kFirstPictureWait);
  if (preview == nullptr) throw RequestRefused(503, "the first picture is not rendered yet");
  return preview;
}

std::string frameName(const Preview& preview, const char* extension) {
  char name[64];
  std::snprintf(name, sizeof name, "inkridge_%04d.%s", preview.frame, extension);
  return name;
}

void sendDownload(httplib::Response& response, std::string content, const char* type,
                  const std::string& name) {
  response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
  response.set_content(std::move(content), type);
}

void sendRgb(httplib::Response& response, const RgbSnapshot& image) {
  response.set_content(
      encodePicture(image.width, image.height, 3, image.rgb.data(), PictureEncoding::fastPng),
      mediaType(PictureEncoding::fastPng));
}

void sendScript(const httplib::Request&, httplib::Response& response) {
  response.set_content(std::string(studioScript()), "text/javascript; charset=utf-8");
}

void sendStyles(const httplib::Request&, httplib::Response& response) {
  response.set_content(std::string(studioStyles()), "text/css; charset=utf-8");
}

const RgbSnapshot& stageImage(const PipelineRecorder& record, const std::string& name) {
  if (name == "detected") return record.detected;
  if (name == "suppressed") return record.suppressed;
  if (name == "thinned") return record.thinned;
  if (name == "lines") return record.lines;
  throw RequestRefused(404, "no stage \"" + name + "\"");
}

class Studio {
 public:
  Studio(const StudioSetup& setup, const PluginLibrary& plugin, std::uint16_t port)
      : setup_(setup),
        guard_(port, randomToken()),
        previews_(plugin, *setup.source, setup.frames, setup.framesPerSecond, setup.settings,
                  setup.referenceHeight),
        stages_(setup.framesPerSecond),
        dialogs_(plugin, setup.settings,
                 [this](const Container& settings) { return previews_.showSettings(settings); }) {}

  const RequestGuard& guard() const { return guard_; }
  // Ends the waits for pictures, so that the server can stop.
  void stop() { previews_.stop(); }

  void route(httplib::Server& server) {
    refuseUnguardedRequests(server);
    answerFailuresAsJson(server);
    server.set_payload_max_length(kLargestBody);
    // An idle connection of the browser's would hold up the end of the studio this long.
    server.set_keep_alive_timeout(1);

    server.Get("/", bound(&Studio::page));
    server.Get("/studio.js", sendScript);
    server.Get("/studio.css", sendStyles);
    server.Get("/api/info", bound(&Studio::info));
    server.Get("/api/state", bound(&Studio::state));
    server.Post("/api/edit", bound(&Studio::edit));
    server.Post("/api/press", bound(&Studio::press));
    server.Post("/api/frame", bound(&Studio::showFrame));
    server.Get("/api/preview", bound(&Studio::preview));
    server.Get("/api/stages", bound(&Studio::stageChains));
    server.Get("/api/stage.png", bound(&Studio::stagePicture));
    server.Get("/api/picture.png", bound(&Studio::pictureDownload));
    server.Get("/api/picture.svg", bound(&Studio::svgDownload));
    server.Post("/api/save", bound(&Studio::save));
  }

 private:
  using Handler = void (Studio::*)(const httplib::Request&, httplib::Response&);

  httplib::Server::Handler bound(Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      (this->*handler)(request, response);
    };
  }

  // Every request shows the guard its credentials before it is routed.
  void refuseUnguardedRequests(httplib::Server& server) {
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          secure(response);
          if (const auto refusal = guard_.refusal(credentialsOf(request))) {
            sendError(response, 403, *refusal);
            return httplib::Server::HandlerResponse::Handled;
          }
          return httplib::Server::HandlerResponse::Unhandled;
        });
  }

  static void answerFailuresAsJson(httplib::Server& server) {
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) {
        sendError(response, response.status,
                  response.status == 413 ? "the request's body is too large"
                                         : "the studio has no such request");
      }
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
          try {
            std::rethrow_exception(thrown);
          } catch (const RequestRefused& refused) {
            sendError(response, refused.status(), refused.what());
          } catch (const std::exception& error) {
            sendError(response, 500, error.what());
          }
        });
  }

  // The page needs nothing from elsewhere, so nothing from elsewhere may run in it.
  static void secure(httplib::Response& response) {
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'self'; style-src 'self'; "
                        "img-src 'self' blob: data:; connect-src 'self'; frame-ancestors 'none'");
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
  }

  void page(const httplib::Request&, httplib::Response& response) {
    response.set_content(studioPage(guard_.token()), "text/html; charset=utf-8");
  }

  void info(const httplib::Request&, httplib::Response& response) {
    sendJson(response, 200,
             {{"frames", setup_.frames},
              {"framesPerSecond", setup_.framesPerSecond},
              {"width", setup_.source->width()},
              {"height", setup_.source->height()},
              {"settingsFile", setup_.settingsFile}});
  }

  void state(const httplib::Request&, httplib::Response& response) {
    answer(response, dialogs_.state());
  }

  void edit(const httplib::Request& request, httplib::Response& response) {
    const json body = bodyOf(request);
    answer(response, dialogs_.enter(targetOf(body), gadgetIdOf(body), field<json>(body, "value")));
  }

  void press(const httplib::Request& request, httplib::Response& response) {
    const json body = bodyOf(request);
    answer(response, dialogs_.press(targetOf(body), gadgetIdOf(body)));
  }

  void showFrame(const httplib::Request& request, httplib::Response& response) {
    const json body = bodyOf(request);
    const json frame = field<json>(body, "frame");
    const auto generation =
        frame.is_number_integer() ? previews_.showFrame(frame.get<std::int32_t>()) : std::nullopt;
    if (!generation) throw RequestRefused(404, "no frame " + frame.dump() + " to show");
    sendJson(response, 200, {{"generation", *generation}});
  }

  void stageChains(const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const StageRecord> stages = shownStages();
    sendJson(response, 200,
             {{"generation", stages->generation},
              {"chains",
               {{"silhouette", json::parse(stages->record.silhouette.chainsJson)},
                {"crease", json::parse(stages->record.crease.chainsJson)}}}});
  }

  void stagePicture(const httplib::Request& request, httplib::Response& response) {
    const std::shared_ptr<const StageRecord> stages = shownStages();
    sendRgb(response, stageImage(stages->record, request.get_param_value("name")));
  }

  void pictureDownload(const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const Preview> preview = shownPreview(previews_);
    if (preview->rgba.empty()) throw RequestRefused(409, preview->error);
    sendDownload(response,
                 encodePicture(preview->samples->width, preview->samples->height, 4,
                               preview->rgba.data(), PictureEncoding::png),
                 "image/png", frameName(*preview, "png"));
  }

  void svgDownload(const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const StageRecord> stages = shownStages();
    sendDownload(response, svgDocument(stages->width, stages->height, stages->record),
                 "image/svg+xml", frameName(*shownPreview(previews_), "svg"));
  }

  // A picture that the effect failed, or a frame that could not be read, has no stages.
  std::shared_ptr<const StageRecord> shownStages() {
    try {
      return stages_.of(*shownPreview(previews_));
    } catch (const RequestRefused&) {
      throw;
    } catch (const std::runtime_error& error) {
      throw RequestRefused(409, error.what());
    }
  }

  static void answer(httplib::Response& response, const DialogAnswer& answer) {
    sendJson(response, answer.status, answer.body);
  }

  void preview(const httplib::Request& request, httplib::Response& response) {
    std::uint64_t after = 0;
    if (request.has_param("after")) {
      const std::string text = request.get_param_value("after");
      char* end = nullptr;
      after = std::strtoull(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0') throw RequestRefused(400, "after: no generation number");
    }
    const std::shared_ptr<const Preview> preview =
        previews_.await(after, std::chrono::duration_cast<std::chrono::milliseconds>(kPreviewWait));
    if (preview == nullptr) {
      response.status = 204;
      return;
    }
    response.set_header("X-Generation", std::to_string(preview->generation));
    response.set_header("X-Frame", std::to_string(preview->frame));
    response.set_header("X-Effect-Milliseconds", std::to_string(preview->effectMilliseconds));
    response.set_header("X-Effect-Failed", preview->effectFailed ? "yes" : "no");
    if (!preview->error.empty()) throw RequestRefused(422, preview->error);
    response.set_content(preview->jpeg, mediaType(PictureEncoding::previewJpeg));
  }

  void save(const httplib::Request& request, httplib::Response& response) {
    const json body = bodyOf(request);
    std::string path = setup_.settingsFile;
    if (body.contains("path")) path = field<std::string>(body, "path");
    if (path.empty()) throw RequestRefused(400, "name the file to save the settings in");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder)) {
      throw RequestRefused(400, path + ": the folder " + folder.string() + " does not exist");
    }
    try {
      replaceFileWithText(path, dialogs_.settingsText(setup_.sampleMapping, setup_.referenceHeight,
                                                      setup_.lineSets));
    } catch (const std::runtime_error& error) {
      throw RequestRefused(400, error.what());
    }
    sendJson(response, 200, {{"saved", path}});
  }

  const StudioSetup& setup_;
  RequestGuard guard_;
  PreviewRenderer previews_;
  StageRecords stages_;
  StudioDialogs dialogs_;
};

void openBrowser(const std::string& url) {
  const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char**>(arguments), environ) !=
      0) {
    std::cerr << "inkridge: there is no xdg-open to start a browser; open the address above\n";
    return;
  }
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace

int runStudio(const StudioSetup& setup, std::ostream& out) {
  const EndingSignals endingSignals;
  PluginLibrary plugin(setup.plugin);
  const PictureCodecPreload codecPreload;  // ready by the time the first preview is drawn
  // The effect's start-up notice goes to standard error, away from the address.
  for (const MessageBox& box : recordedMessageBoxes()) std::cerr << box.text << "\n";
  clearRecordedMessageBoxes();

  httplib::Server server;
  const int port = setup.port == 0
                       ? server.bind_to_any_port("127.0.0.1")
                       : (server.bind_to_port("127.0.0.1", setup.port) ? setup.port : -1);
  if (port <= 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(setup.port));
  }
  Studio studio(setup, plugin, static_cast<std::uint16_t>(port));
  studio.route(server);
  std::atomic<bool> listened = false;
  std::thread listening([&server, &listened] {
    server.listen_after_bind();
    listened = true;
  });
  // A stop before the server runs would be lost, and the address is no use before either.
  while (!server.is_running() && !listened)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const std::string url = studio.guard().origin() + "/?token=" + studio.guard().token();
  out << url << std::endl;
  if (setup.openBrowser) openBrowser(url);

  endingSignals.wait();
  studio.stop();
  server.stop();
  listening.join();
  return 0;
}

}  // namespace inkhost
