#include "studio/studio_dialogs.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "render/effect_session.h"
#include "services/dialog_service.h"
#include "services/settings_window.h"
#include "settings_io/settings_container.h"
#include "settings_io/settings_file.h"

namespace inkhost {
using nlohmann::json;

StudioDialogs::StudioDialogs(const PluginLibrary& plugin, const Container& settings,
                             SettingsChanged settingsChanged)
    : settingsChanged_(std::move(settingsChanged)) {
  std::promise<void> started;
  std::future<void> opened = started.get_future();
  thread_ = std::thread([this, &plugin, &settings, &started] { serve(plugin, settings, started); });
  try {
    opened.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

StudioDialogs::~StudioDialogs() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  thread_.join();
  refuseWaitingTasks();
}

void StudioDialogs::refuseWaitingTasks() {
  const std::lock_guard lock(mutex_);
  stopping_ = true;
  for (const std::shared_ptr<Task>& task : tasks_) {
    task->answer.set_value({503, {{"error", "the studio's dialogs have ended"}}});
  }
  tasks_.clear();
}

DialogAnswer StudioDialogs::state() {
  return perform([] { return std::optional<EditRefusal>(); });
}

DialogAnswer StudioDialogs::enter(DialogTarget target, std::int32_t id, const json& value) {
  return performOn(target,
                   [id, value](DialogView& dialog) { return enterValue(dialog, id, value); });
}

DialogAnswer StudioDialogs::press(DialogTarget target, std::int32_t id) {
  return performOn(target, [id](DialogView& dialog) { return pressButton(dialog, id); });
}

std::string StudioDialogs::settingsText(const SampleMapping& sampleMapping,
                                        std::optional<std::int32_t> referenceHeight,
                                        const std::vector<LineSet>& lineSets) {
  std::string text;
  const DialogAnswer answer = perform([this, &text, &sampleMapping, referenceHeight, &lineSets] {
    SettingsModel settings = readSettingsContainer(*settings_);
    settings.setSampleMapping(sampleMapping);
    settings.referenceHeight = referenceHeight;
    settings.lineSets = lineSets;
    text = formatSettings(settings);
    return std::optional<EditRefusal>();
  });
  if (answer.status != 200) throw std::runtime_error(answer.body.value("error", ""));
  return text;
}

DialogAnswer StudioDialogs::perform(Action act) {
  auto task = std::make_shared<Task>();
  task->act = std::move(act);
  std::future<DialogAnswer> answer = task->answer.get_future();
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return {503, {{"error", "the studio is ending"}}};
    tasks_.push_back(task);
  }
  queued_.notify_all();
  return answer.get();
}

DialogAnswer StudioDialogs::performOn(DialogTarget target,
                                      std::function<std::optional<EditRefusal>(DialogView&)> act) {
  return perform([this, target, act = std::move(act)]() -> std::optional<EditRefusal> {
    if (target == DialogTarget::modal) {
      if (modal_ == nullptr) return EditRefusal{409, "no dialog is open over the panel"};
      return act(*modal_);
    }
    if (modal_ != nullptr) return EditRefusal{409, "a dialog is open over the panel"};
    return act(*panel_);
  });
}

void StudioDialogs::serve(const PluginLibrary& plugin, const Container& settings,
                          std::promise<void>& started) try {
  EffectSession session(plugin);
  session.settings() = settings;
  const ScopedDialogFrontEnd installed(*this);
  SettingsWindow window;
  if (!window.openPanel(plugin.callbacks(), &session.settings())) {
    started.set_exception(std::make_exception_ptr(
        std::runtime_error("the effect's settings panel could not be shown")));
    return;
  }
  panel_ = window.panel();
  settings_ = &session.settings();
  shownSettings_ = *settings_;
  started.set_value();
  while (const std::shared_ptr<Task> task = nextTask()) execute(task, nullptr);
  window.closePanel();
} catch (...) {
  // Nobody must wait for an answer from a thread that is gone.
  if (panel_ == nullptr) started.set_exception(std::current_exception());
  refuseWaitingTasks();
}

std::shared_ptr<StudioDialogs::Task> StudioDialogs::nextTask() {
  std::unique_lock lock(mutex_);
  queued_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
  if (stopping_) return nullptr;
  std::shared_ptr<Task> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

// The modal dialog's own requests are carried out here, nested in the request that opened it.
void StudioDialogs::runModal(DialogView& dialog) {
  DialogView* const outer = modal_;
  modal_ = &dialog;
  if (current_ != nullptr && !current_->answered) answer(*current_);
  while (dialog.isOpen()) {
    const std::shared_ptr<Task> task = nextTask();
    // The studio is ending: returning with the dialog open counts as closing its window.
    if (task == nullptr) break;
    execute(task, &dialog);
  }
  modal_ = outer;
}

void StudioDialogs::execute(const std::shared_ptr<Task>& task, const DialogView* modal) {
  Task* const opener = current_;
  current_ = task.get();
  try {
    task->refusal = task->act();
  } catch (const std::exception& error) {
    task->refusal = EditRefusal{500, error.what()};
  }
  current_ = opener;
  // A dialog that this task opened has closed and the effect has taken its values by now.
  if (closedModal_ != nullptr) {
    answer(*closedModal_);
    closedModal_.reset();
  }
  if (task->answered) return;
  if (modal != nullptr && !modal->isOpen()) {
    closedModal_ = task;
  } else {
    answer(*task);
  }
}

void StudioDialogs::answer(Task& task) {
  if (*settings_ != shownSettings_) {
    shownSettings_ = *settings_;
    generation_ = settingsChanged_(shownSettings_);
  }
  ++answers_;
  DialogAnswer answer{200, describeState()};
  if (task.refusal) answer = {task.refusal->status, {{"error", task.refusal->message}}};
  task.answered = true;
  task.answer.set_value(std::move(answer));
}

json StudioDialogs::describeState() const {
  return {{"panel", describeDialog(*panel_)},
          {"modal", modal_ != nullptr ? describeDialog(*modal_) : json(nullptr)},
          {"generation", generation_},
          {"answer", answers_}};
}

}  // namespace inkhost
