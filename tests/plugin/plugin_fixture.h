// Tests that use the effect as the host does: through the built plug-in, loaded from a copy of
// its own (so that every test starts with fresh module state), and the host's services.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/effect_session.h"
#include "render/plugin_library.h"
#include "services/container_service.h"
#include "services/memory_service.h"
#include "services/message_service.h"
#include "services/registration_service.h"
#include "services/resource_service.h"
#include "services/status_service.h"
#include "services/string_service.h"
#include "support/temporary_folder.h"

namespace inktest {

// Host objects handed to the effect and not yet released.
struct LiveHostObjects {
  static LiveHostObjects now() {
    return {inkhost::liveContainerHandles(), inkhost::liveTextHandles(),
            inkhost::liveFilenameHandles(), inkhost::liveResourceHandles()};
  }
  friend bool operator==(const LiveHostObjects&, const LiveHostObjects&) = default;

  std::int64_t containers = 0;
  std::int64_t texts = 0;
  std::int64_t filenames = 0;
  std::int64_t resources = 0;
};

// A copy of the built plug-in in `folder` (made with its parents), with the effect's resource
// folder beside it (or, when given, a resource file of that text).
inline std::filesystem::path copyPluginInto(const std::filesystem::path& folder,
                                            std::optional<std::string> resourceText = std::nullopt,
                                            bool withResource = true) {
  const std::filesystem::path built = INKRIDGE_PLUGIN_PATH;
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(built, folder / built.filename());
  if (withResource) {
    if (resourceText) {
      std::filesystem::create_directory(folder / "res");
      std::ofstream(folder / "res" / "inkridge.res") << *resourceText;
    } else {
      std::filesystem::copy(built.parent_path() / "res", folder / "res");
    }
  }
  return folder / built.filename();
}

class PluginTest : public testing::Test {
 protected:
  void SetUp() override {
    inkhost::failAllocation(0);
    inkhost::setMessageBoxesPrinted(false);
    inkhost::clearRecordedMessageBoxes();
    inkhost::clearRecordedStatus();
    inkhost::clearRegistrations();
    objectsAtStart_ = LiveHostObjects::now();
  }

  void TearDown() override {
    sessions_.clear();
    plugin_.reset();
    inkhost::failAllocation(0);
    inkhost::setRegistrationsRefused(false);
    EXPECT_TRUE(LiveHostObjects::now() == objectsAtStart_) << "host objects left behind";
  }

  // A copy of the built plug-in in a folder of its own (see copyPluginInto).
  std::filesystem::path pluginCopy(std::optional<std::string> resourceText = std::nullopt,
                                   bool withResource = true) {
    return copyPluginInto(folder_.path() / std::to_string(++copies_), resourceText, withResource);
  }

  // Loads a fresh copy; what the render tests look at starts after its start-up notice.
  inkhost::PluginLibrary& loadPlugin() {
    plugin_ = std::make_unique<inkhost::PluginLibrary>(pluginCopy());
    inkhost::clearRecordedMessageBoxes();
    return *plugin_;
  }

  inkhost::EffectSession& newSession(inkhost::RenderOptions options = {}) {
    if (plugin_ == nullptr) loadPlugin();
    sessions_.push_back(std::make_unique<inkhost::EffectSession>(*plugin_, options));
    return *sessions_.back();
  }

  TemporaryFolder folder_;
  std::unique_ptr<inkhost::PluginLibrary> plugin_;
  std::vector<std::unique_ptr<inkhost::EffectSession>> sessions_;

 private:
  int copies_ = 0;
  LiveHostObjects objectsAtStart_;
};

}  // namespace inktest
