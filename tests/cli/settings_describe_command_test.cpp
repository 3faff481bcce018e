// `inkridge settings --describe`, run as the add-ons that build their forms from it run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using Json = nlohmann::json;
using SettingsDescribe = inktest::ProgramTest;

TEST_F(SettingsDescribe, EveryDefaultIsWhatSettingsPrints) {
  const inktest::ProgramRun described = run("settings --describe");
  ASSERT_EQ(described.status, 0) << described.err;
  const Json description = Json::parse(described.out);
  const Json printed = Json::parse(run("settings").out);

  std::vector<std::string> keys;
  for (const Json& entry : description.at("settings")) {
    const std::string key = entry.at("key");
    keys.push_back(key);
    const Json& value = entry.at("kind") == "style" ? printed.at(key).at("style") : printed.at(key);
    EXPECT_EQ(value, entry.at("default")) << key;
  }
  std::vector<std::string> printedKeys;
  for (const auto& [key, value] : printed.items()) printedKeys.push_back(key);
  std::sort(keys.begin(), keys.end());
  std::sort(printedKeys.begin(), printedKeys.end());
  EXPECT_EQ(keys, printedKeys);

  // Each style's parameters, as a line kind that takes the style starts with them.
  for (const Json& style : description.at("styles")) {
    const std::string name = style.at("name");
    const Json kind =
        Json::parse(run("settings --set 'crease.style=" + name + "'").out).at("crease");
    EXPECT_EQ(kind.size(), style.at("parameters").size() + 1) << name;
    for (const Json& parameter : style.at("parameters")) {
      EXPECT_EQ(kind.at(parameter.at("key").get<std::string>()), parameter.at("default"))
          << name << " " << parameter.at("key");
    }
  }
}

TEST_F(SettingsDescribe, TakesNoSettingsAndSaysItsFormatInTheHelp) {
  const inktest::ProgramRun withSettings = run("settings --describe --set fadeFar=30");
  EXPECT_EQ(withSettings.status, 2);
  EXPECT_NE(withSettings.err.find("--describe takes no other option, not --set"), std::string::npos)
      << withSettings.err;
  const std::string help = run("settings --help").out;
  EXPECT_NE(help.find("--describe prints every setting as JSON"), std::string::npos) << help;
}

}  // namespace
