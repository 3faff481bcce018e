// The plug-in's panel and parameter dialog run for the browser: requests carried out one at a
// time on the dialog thread, the modal dialog answered while it is open, its values stored
// before the request that closes it is answered.
#include "studio/studio_dialogs.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "services/message_service.h"
#include "settings_io/settings_container.h"
#include "settings_io/settings_file.h"
#include "support/leak_check.h"

namespace {

using inkhost::Container;
using inkhost::DialogAnswer;
using inkhost::DialogTarget;
using nlohmann::json;

constexpr std::int32_t kEditSilhouettes = 10010;
constexpr std::int32_t kSilhouetteStyle = 10011;
constexpr std::int32_t kFirstParameter = 4000;
constexpr std::int32_t kOk = 1;
constexpr std::int32_t kCancel = 2;

const json* gadget(const json& dialog, std::int32_t id) {
  for (const json& g : dialog["gadgets"]) {
    if (g["id"] == id) return &g;
  }
  return nullptr;
}

std::int32_t idOfField(const json& dialog, const std::string& label) {
  const json& gadgets = dialog["gadgets"];
  for (std::size_t i = 0; i + 1 < gadgets.size(); ++i) {
    if (gadgets[i]["type"] == "label" && gadgets[i]["text"] == label) return gadgets[i + 1]["id"];
  }
  return 0;
}

class StudioDialogsTest : public inktest::HostMemoryTest {
 protected:
  StudioDialogsTest() {
    inkhost::setMessageBoxesPrinted(false);
    plugin_.emplace(INKRIDGE_PLUGIN_PATH);
    inkhost::EffectSession defaults(*plugin_);
    settings_ = defaults.settings();
  }

  std::unique_ptr<inkhost::StudioDialogs> open() {
    return std::make_unique<inkhost::StudioDialogs>(*plugin_, settings_,
                                                    [this](const Container& settings) {
                                                      const std::lock_guard lock(mutex_);
                                                      changes_.push_back(settings);
                                                      return changes_.size() + 100;
                                                    });
  }

  json savedSettings(const Container& settings) const {
    return json::parse(inkhost::formatSettings(inkhost::readSettingsContainer(settings)));
  }

  std::optional<inkhost::PluginLibrary> plugin_;
  Container settings_;
  std::mutex mutex_;
  std::vector<Container> changes_;
};

TEST_F(StudioDialogsTest, TheParameterDialogIsAnsweredOpenAndItsOkStoresTheValues) {
  auto dialogs = open();
  const DialogAnswer start = dialogs->state();
  ASSERT_EQ(start.status, 200);
  EXPECT_EQ(start.body["panel"]["title"], "Inkridge");
  EXPECT_TRUE(start.body["modal"].is_null());

  const DialogAnswer opened = dialogs->press(DialogTarget::panel, kEditSilhouettes);
  ASSERT_EQ(opened.status, 200) << opened.body.dump();
  ASSERT_FALSE(opened.body["modal"].is_null());
  EXPECT_EQ(opened.body["modal"]["title"], "Silhouette: Pen");
  const std::int32_t radius = idOfField(opened.body["modal"], "Radius");
  ASSERT_NE(radius, 0);

  EXPECT_EQ(dialogs->enter(DialogTarget::panel, 10002, 25).status, 409) << "the modal is on top";
  const DialogAnswer edited = dialogs->enter(DialogTarget::modal, radius, 4.0);
  ASSERT_EQ(edited.status, 200);
  EXPECT_DOUBLE_EQ((*gadget(edited.body["modal"], radius))["value"].get<double>(), 4.0);
  EXPECT_TRUE(changes_.empty()) << "the dialog keeps its values until OK";

  const DialogAnswer closed = dialogs->press(DialogTarget::modal, kOk);
  ASSERT_EQ(closed.status, 200);
  EXPECT_TRUE(closed.body["modal"].is_null());
  ASSERT_EQ(changes_.size(), 1U) << "the values were stored before the answer";
  EXPECT_EQ(closed.body["generation"], 101);
  EXPECT_EQ(savedSettings(changes_[0])["silhouette"]["Radius"], 4.0);
  EXPECT_EQ(savedSettings(changes_[0]), json::parse(dialogs->settingsText()));
}

TEST_F(StudioDialogsTest, CancelAndRefusedEditsChangeNothing) {
  auto dialogs = open();
  ASSERT_EQ(dialogs->press(DialogTarget::panel, kEditSilhouettes).status, 200);
  ASSERT_EQ(dialogs->enter(DialogTarget::modal, kFirstParameter, 3).status, 200);
  const DialogAnswer cancelled = dialogs->press(DialogTarget::modal, kCancel);
  EXPECT_EQ(cancelled.status, 200);
  EXPECT_TRUE(cancelled.body["modal"].is_null());

  struct Case {
    const char* what;
    DialogTarget target;
    std::int32_t id;
    json value;
    int status;
  };
  const Case cases[] = {
      {"unknown gadget", DialogTarget::panel, 4242, 1, 404},
      {"a label", DialogTarget::panel, 0, 1, 404},
      {"text for a real", DialogTarget::panel, 10002, "ten", 400},
      {"a fraction for an integer", DialogTarget::panel, 10007, 2.5, 400},
      {"an integer beyond 32 bits", DialogTarget::panel, 10007, 1LL << 40, 400},
      {"a number for yes/no", DialogTarget::panel, 10005, 1, 400},
      {"an unknown style", DialogTarget::panel, kSilhouetteStyle, "Crayon", 400},
      {"no such entry", DialogTarget::panel, kSilhouetteStyle, 17, 409},
      {"a value for a button", DialogTarget::panel, kEditSilhouettes, true, 400},
      {"no modal open", DialogTarget::modal, kFirstParameter, 1, 409},
  };
  for (const Case& c : cases) {
    const DialogAnswer answer = dialogs->enter(c.target, c.id, c.value);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
    EXPECT_FALSE(answer.body.value("error", "").empty()) << c.what;
  }
  EXPECT_EQ(dialogs->press(DialogTarget::panel, 10002).status, 400) << "a field is no button";
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(json::parse(dialogs->settingsText()), savedSettings(settings_));
  // The host's mapping of the samples, its reference height and the line sets are saved with
  // the instance's settings.
  std::vector<inkhost::LineSet> lineSets(1);
  lineSets[0].name = "hero";
  lineSets[0].objects = {2};
  const json mapped = json::parse(dialogs->settingsText(
      inkhost::SampleMapping{{inkhost::DepthMapping::Kind::logarithmic, 2, 0.5},
                             std::vector<std::int32_t>{4},
                             std::vector<std::int32_t>{6}},
      360, lineSets));
  EXPECT_EQ(mapped["depthMapping"], "logarithmic");
  EXPECT_EQ(mapped["smoothObjects"], json::array({4}));
  EXPECT_EQ(mapped["softenedObjects"], json::array({6}));
  EXPECT_EQ(mapped["referenceHeight"], 360);
  EXPECT_EQ(mapped["lineSets"][0]["name"], "hero");
}

TEST_F(StudioDialogsTest, AStyleChosenInThePanelGivesTheDialogItsParameters) {
  auto dialogs = open();
  const DialogAnswer chosen = dialogs->enter(DialogTarget::panel, kSilhouetteStyle, "Pencil");
  ASSERT_EQ(chosen.status, 200);
  EXPECT_EQ((*gadget(chosen.body["panel"], kSilhouetteStyle))["value"], 3);
  ASSERT_EQ(changes_.size(), 1U);
  const DialogAnswer opened = dialogs->press(DialogTarget::panel, kEditSilhouettes);
  EXPECT_EQ(opened.body["modal"]["title"], "Silhouette: Pencil");
  EXPECT_NE(idOfField(opened.body["modal"], "Paper Structure Size"), 0);
  EXPECT_EQ(dialogs->press(DialogTarget::modal, kCancel).status, 200);
}

TEST_F(StudioDialogsTest, EndsWhileAModalDialogIsOpen) {
  auto dialogs = open();
  ASSERT_FALSE(dialogs->press(DialogTarget::panel, kEditSilhouettes).body["modal"].is_null());
  dialogs.reset();  // must not hang
}

// Many pages' requests at once are carried out one after another, each answered once.
TEST_F(StudioDialogsTest, ConcurrentRequestsAreEachAnswered) {
  auto dialogs = open();
  std::vector<std::future<int>> answers;
  for (int i = 0; i < 16; ++i) {
    answers.push_back(std::async(std::launch::async, [&dialogs, i] {
      return dialogs->enter(DialogTarget::panel, 10007, 5 + i).status;
    }));
  }
  for (auto& answer : answers) EXPECT_EQ(answer.get(), 200);
  EXPECT_EQ(dialogs->state().body["answer"], 17);
}

}  // namespace
