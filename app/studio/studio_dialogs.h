// The effect's settings panel and the dialogs it opens, run for the browser. One thread owns
// the effect instance and its dialogs and carries out the page's requests one after another,
// as a window system's event loop would. When the effect opens a modal dialog (an edit button's
// parameter dialog), that thread stays inside it, taking the requests for it, until it closes;
// the request that opened it is answered as soon as it is open.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/mapped_source.h"
#include "render/plugin_library.h"
#include "services/container_service.h"
#include "services/dialog_view.h"
#include "settings_io/settings_model.h"
#include "studio/dialog_json.h"

namespace inkhost {

// Which dialog a request is for.
enum class DialogTarget { panel, modal };

struct DialogAnswer {
  int status = 200;
  nlohmann::json body;  // the dialogs' state, or {"error": message}
};

class StudioDialogs : private DialogFrontEnd {
 public:
  // Receives the instance's settings after every request that changed them, on the dialog
  // thread; answers the generation of the preview that will show them.
  using SettingsChanged = std::function<std::uint64_t(const Container&)>;

  // Starts the dialog thread with an effect instance holding `settings`, and opens its panel.
  // Throws std::runtime_error when the effect shows no panel.
  StudioDialogs(const PluginLibrary& plugin, const Container& settings,
                SettingsChanged settingsChanged);
  ~StudioDialogs();  // closes any dialog open and ends the thread
  StudioDialogs(const StudioDialogs&) = delete;
  StudioDialogs& operator=(const StudioDialogs&) = delete;

  // {"panel": dialog, "modal": dialog or null, "generation": preview, "answer": n}, n
  // counting the answers given, so that answers that arrive out of order can be told apart;
  // see describeDialog.
  DialogAnswer state();
  DialogAnswer enter(DialogTarget target, std::int32_t id, const nlohmann::json& value);
  DialogAnswer press(DialogTarget target, std::int32_t id);
  // The instance's settings as a settings file's text, with the host's mapping of the
  // samples (distances, smooth objects), the height its lengths are meant at and the line
  // sets, which the instance's container does not hold.
  std::string settingsText(const SampleMapping& sampleMapping = {},
                           std::optional<std::int32_t> referenceHeight = std::nullopt,
                           const std::vector<LineSet>& lineSets = {});

 private:
  using Action = std::function<std::optional<EditRefusal>()>;
  struct Task {
    Action act;
    std::promise<DialogAnswer> answer;
    bool answered = false;
    std::optional<EditRefusal> refusal;
  };

  void runModal(DialogView& dialog) override;
  DialogAnswer perform(Action act);
  DialogAnswer performOn(DialogTarget target,
                         std::function<std::optional<EditRefusal>(DialogView&)> act);
  void serve(const PluginLibrary& plugin, const Container& settings, std::promise<void>& started);
  std::shared_ptr<Task> nextTask();
  void execute(const std::shared_ptr<Task>& task, const DialogView* modal);
  void answer(Task& task);
  void refuseWaitingTasks();
  nlohmann::json describeState() const;

  SettingsChanged settingsChanged_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::shared_ptr<Task>> tasks_;
  bool stopping_ = false;

  // Only the dialog thread touches these.
  DialogView* panel_ = nullptr;
  DialogView* modal_ = nullptr;
  Container* settings_ = nullptr;
  Container shownSettings_;  // what the preview was last asked to show
  std::uint64_t generation_ = 0;
  std::uint64_t answers_ = 0;
  Task* current_ = nullptr;
  std::shared_ptr<Task> closedModal_;  // answered once the effect has taken its values
  std::thread thread_;
};

}  // namespace inkhost
