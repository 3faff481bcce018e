// Loading, starting and ending the plug-in through its one export.
#include <gtest/gtest.h>

#include <string>

#include "abi/call_records.h"
#include "plugin_fixture.h"
#include "services/service_record_builder.h"

namespace inktest {
namespace {

using inkhost::PluginAction;

constexpr const char* kNoticeStart =
    "Inkridge:\n This is an early pre-release.\n Do not use. Do not distribute.\n\n Thank you.\n";

// The raw entry point of a fresh copy of the plug-in, called as a test wants.
class EntryPointTest : public PluginTest {
 protected:
  void open(std::optional<std::string> resourceText = std::nullopt, bool withResource = true) {
    path_ = pluginCopy(resourceText, withResource).string();
    library_.emplace(path_);
    entry_ = reinterpret_cast<inkhost::EntryPoint>(library_->symbol("c4d_main"));
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override {
    library_.reset();
    PluginTest::TearDown();
  }

  std::int32_t call(PluginAction action, const char* path) {
    return call(static_cast<std::int32_t>(action), &record_, path);
  }
  std::int32_t call(std::int32_t action, void* record, const char* path) {
    return entry_(action, record, nullptr, path);
  }
  std::int32_t load() { return call(PluginAction::load, path_.c_str()); }
  std::int32_t start() { return call(PluginAction::start, nullptr); }
  std::int32_t end() { return call(PluginAction::end, nullptr); }

  inkridge::ServiceRecord record_ = inkhost::buildServiceRecord();
  std::string path_;
  std::optional<inkhost::SharedLibrary> library_;
  inkhost::EntryPoint entry_ = nullptr;
};

TEST_F(EntryPointTest, ExportsOnlyTheEntryPoint) {
  open();
  for (const char* hidden :
       {"_ZN8inkridge7styleAtEi", "_ZN8inkridge20installServiceRecordERKNS_13ServiceRecordE",
        "_ZN8inkridge15executeCallbackEPNS_14EffectInstanceEPKNS_13ExecuteRecordE", "DllMain"}) {
    EXPECT_EQ(library_->symbol(hidden), nullptr) << hidden;
  }
}

TEST_F(EntryPointTest, LoadStartAndEndRegisterTheEffectOnce) {
  open();
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 1);

  const auto registered = inkhost::registrations();
  ASSERT_EQ(registered.size(), 1u);
  const inkhost::Registration& effect = registered[0];
  EXPECT_EQ(effect.apiVersion, 7300);
  EXPECT_EQ(effect.pluginType, 13);
  EXPECT_EQ(effect.pluginId, 1009181);
  EXPECT_EQ(effect.name, "Inkridge");
  EXPECT_EQ(effect.recordSize, static_cast<std::int32_t>(sizeof(inkridge::EffectCallbacks)));
  const inkridge::EffectCallbacks& callbacks = effect.callbacks;
  EXPECT_EQ(callbacks.version, 1);
  EXPECT_EQ(callbacks.instanceDataSize, static_cast<std::int32_t>(sizeof(void*)));
  EXPECT_NE(callbacks.execute, nullptr);
  EXPECT_NE(callbacks.initDefaults, nullptr);
  EXPECT_NE(callbacks.sample, nullptr);
  for (const void* unused : callbacks.unused2) EXPECT_EQ(unused, nullptr);
  EXPECT_EQ(callbacks.unused11, nullptr);
  EXPECT_EQ(callbacks.unused13, nullptr);
  EXPECT_EQ(callbacks.unused17, nullptr);

  const auto notices = inkhost::recordedMessageBoxes();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].style, 48);
  EXPECT_EQ(notices[0].text.rfind(kNoticeStart, 0), 0u) << notices[0].text;
  const std::string lastLines = notices[0].text.substr(std::string(kNoticeStart).size());
  EXPECT_EQ(std::count(lastLines.begin(), lastLines.end(), '\n'), 1)
      << "an author and a contact line";
  EXPECT_NE(lastLines.find("Inkridge"), std::string::npos);

  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, ASecondLoadOnlyCountsAndReadsNothing) {
  open();
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(call(1, nullptr, nullptr), 1) << "no record, no path: not read";
  inkridge::ServiceRecord old = inkhost::buildServiceRecord(7299);
  EXPECT_EQ(call(1, &old, nullptr), 1);
  // Ends balance the loads; the plug-in still works in between.
  EXPECT_EQ(end(), 1);
  EXPECT_EQ(end(), 1);
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, RefusedLoads) {
  struct Case {
    const char* what;
    std::int32_t apiVersion;
    std::string path;
    bool nullPath;
    bool nullRecord;
    std::int32_t answer;
  };
  const std::string longest(1023, 'p');
  const std::string tooLong(1024, 'p');
  for (const Case& c : {Case{"version 7300", 7300, "plugin", false, false, 1},
                        Case{"version 7299", 7299, "plugin", false, false, -3},
                        Case{"no path", 7300, "", true, false, -3},
                        Case{"no record", 7300, "plugin", false, true, -3},
                        Case{"path of 1023 bytes", 7300, longest, false, false, 1},
                        Case{"path of 1024 bytes", 7300, tooLong, false, false, -3}}) {
    open();
    inkridge::ServiceRecord record = inkhost::buildServiceRecord(c.apiVersion);
    EXPECT_EQ(call(1, c.nullRecord ? nullptr : &record, c.nullPath ? nullptr : c.path.c_str()),
              c.answer)
        << c.what;
    // A refused path is not stored: there is no resource to start with.
    if (c.answer == -3) {
      EXPECT_EQ(start(), 0) << c.what;
    }
    EXPECT_EQ(end(), 1);
    library_.reset();
  }
  EXPECT_TRUE(inkhost::registrations().empty());
}

TEST_F(EntryPointTest, OtherActions) {
  open();
  EXPECT_EQ(call(PluginAction::query, nullptr), 2);
  EXPECT_EQ(call(0, nullptr, nullptr), -1);
  EXPECT_EQ(call(5, nullptr, nullptr), -1);
  // None of them loaded anything: the first real load still does its work.
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, StartWithoutResourceRegistersNothing) {
  open(std::nullopt, false);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(inkhost::registrations().empty());
  EXPECT_TRUE(inkhost::recordedMessageBoxes().empty());
  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, StartWithoutNameSucceedsWithoutRegistering) {
  open(std::string("string 10001 \"not the name\"\n"));
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 1);
  EXPECT_TRUE(inkhost::registrations().empty());
  EXPECT_TRUE(inkhost::recordedMessageBoxes().empty());
  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, RefusedRegistrationFailsTheStartAfterTheNotice) {
  open();
  inkhost::setRegistrationsRefused(true);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(inkhost::recordedMessageBoxes().size(), 1u);
  EXPECT_EQ(end(), 1);
}

TEST_F(EntryPointTest, TheResourceIsLoadedOnceAndReleasedAtUnload) {
  open();
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(inkhost::liveResourceHandles(), 1);
  EXPECT_EQ(inkhost::recordedMessageBoxes().size(), 2u) << "one notice per successful start";
  EXPECT_EQ(end(), 1);
  library_.reset();
  EXPECT_EQ(inkhost::liveResourceHandles(), 0);
  EXPECT_EQ(inkhost::liveFilenameHandles(), 0);
}

// The styles are made on first use and live as long as the library: unloading it gives their
// memory back to the host, as it does the resource.
TEST_F(EntryPointTest, UnloadingGivesBackEveryBlockOfHostMemory) {
  const auto before = inkhost::memoryUsage();
  {
    inkhost::PluginLibrary plugin(pluginCopy());
    inkhost::EffectSession session(plugin);
    ASSERT_NE(session.settings().container(1000), nullptr) << "the defaults made the styles";
    EXPECT_GT(inkhost::memoryUsage().liveBlocks, before.liveBlocks);
  }
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks);
  EXPECT_EQ(inkhost::memoryUsage().liveBytes, before.liveBytes);
}

TEST_F(EntryPointTest, TheDriverLoadsAndEndsThePlugin) {
  inkhost::PluginLibrary& plugin = loadPlugin();
  EXPECT_EQ(plugin.effectName(), "Inkridge");
  EXPECT_NE(plugin.callbacks().execute, nullptr);
  plugin_.reset();
  EXPECT_EQ(inkhost::liveResourceHandles(), 0);

  EXPECT_THROW(inkhost::PluginLibrary(folder_.path() / "missing.so"), inkhost::PluginError);
  EXPECT_THROW(inkhost::PluginLibrary(pluginCopy(), 7299), inkhost::PluginError);
}

}  // namespace
}  // namespace inktest
