// `inkridge panel`: the built program with the user's typing on its standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using PanelRun = inktest::ProgramRun;
using inktest::readBytes;

class PanelCommand : public inktest::ProgramTest {
 protected:
  // `panel` with the arguments, the lines of `typing` as its input.
  PanelRun panel(const std::string& arguments, const std::string& typing) const {
    return run("panel " + arguments, typing);
  }

  json saved(const std::string& name) const { return json::parse(readBytes(file(name))); }
};

TEST_F(PanelCommand, EditsInThePanelAndItsDialogsAreSaved) {
  const PanelRun run = panel("-o edited.json",
                             "set 10002 25\n"
                             "set 10003 30\n"
                             "set 10005 yes\n"
                             "set 10011 Ink Brush\n"
                             "press 10010\n"
                             "set 4001 5\n"
                             "ok\n"
                             "press 10012\n"
                             "press 10014\n"
                             "set 4001 9\n"
                             "cancel\n"
                             "done\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("== Silhouette: Ink Brush =="), std::string::npos);
  EXPECT_NE(run.err.find("== Crease: Ink Brush =="), std::string::npos);
  EXPECT_NE(run.err.find("Saved edited.json."), std::string::npos);
  EXPECT_EQ(run.out, "");

  const json settings = saved("edited.json");
  EXPECT_EQ(settings["depthThreshold"], 25.0);
  EXPECT_EQ(settings["creaseAngle"], 30.0);
  EXPECT_EQ(settings["idChangeIsCrease"], true);
  EXPECT_EQ(settings["silhouette"]["style"], "Ink Brush");
  EXPECT_EQ(settings["silhouette"]["Number of Hairs"], 5);
  EXPECT_EQ(settings["silhouette"]["Fade Out"], 50);
  EXPECT_EQ(settings["crease"], settings["silhouette"]) << "copied, then the edit cancelled";
}

TEST_F(PanelCommand, StartsFromASettingsFileAndPrintsOnlyTheSettingsWithoutOutputFile) {
  write("start.json", R"({"fadeFar": 500, "crease": {"style": "Pencil"}, "depthScale": 100,)"
                      R"( "smoothObjects": [3], "referenceHeight": 360,)"
                      R"( "lineSets": [{"name": "a", "objects": [2]}]})");
  const PanelRun run = panel("--settings start.json", "show\ndone\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[10009] 500"), std::string::npos);
  EXPECT_NE(run.err.find("[10015] Pencil"), std::string::npos);
  const json settings = json::parse(run.out);
  EXPECT_EQ(settings["fadeFar"], 500.0);
  EXPECT_EQ(settings["crease"]["style"], "Pencil");
  EXPECT_EQ(settings["silhouette"]["style"], "Pen");
  // The host's own settings pass through.
  EXPECT_EQ(settings["depthScale"], 100.0);
  EXPECT_EQ(settings["smoothObjects"], json::array({3}));
  EXPECT_EQ(settings["referenceHeight"], 360);
  EXPECT_EQ(settings["lineSets"][0]["objects"], json::array({2}));
}

TEST_F(PanelCommand, QuitSavesNothing) {
  const PanelRun run = panel("-o edited.json", "set 10007 20\nquit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Nothing saved."), std::string::npos);
  EXPECT_FALSE(fs::exists(file("edited.json")));
}

TEST_F(PanelCommand, TheInputEndingBeforeDoneSavesNothing) {
  write("edited.json", "{\"fadeFar\": 500}");
  for (const std::string typing : {"", "set 10007 20\n", "press 10010\nset 4001 5\n"}) {
    const PanelRun run = panel("-o edited.json", typing);
    EXPECT_EQ(run.status, 2) << typing;
    EXPECT_NE(run.err.find("The input ended before \"done\": nothing saved."), std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes(file("edited.json")), "{\"fadeFar\": 500}") << typing;
  }
  const PanelRun printing = panel("", "set 10007 20\n");
  EXPECT_EQ(printing.status, 2);
  EXPECT_EQ(printing.out, "");
}

TEST_F(PanelCommand, FieldsGoByTheirLabelsAndDoneKeepsAParameterDialogsValues) {
  const PanelRun run = panel("-o edited.json",
                             "set crease angle 45\n"
                             "set Style Pencil\n"
                             "press 10010\n"
                             "set Radius 1.5\n"
                             "done\n"
                             "done\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Type \"help\" for the commands."), std::string::npos);
  EXPECT_NE(run.err.find("\"Style\" names several gadgets"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[10002] 10 scene units (at least 1e-10 scene units)"), std::string::npos);
  const json settings = saved("edited.json");
  EXPECT_EQ(settings["creaseAngle"], 45.0);
  EXPECT_EQ(settings["silhouette"]["style"], "Pen");
  EXPECT_EQ(settings["silhouette"]["Radius"], 1.5);
}

TEST_F(PanelCommand, TypingMistakesAreExplainedAndChangeNothing) {
  const PanelRun run = panel("-o edited.json",
                             "set 10007 many\n"
                             "set 10011 Crayon\n"
                             "set 10011 7\n"
                             "set 10009 nan\n"
                             "set 99 1\n"
                             "paint\n"
                             "done\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[10007] takes a whole number."), std::string::npos);
  EXPECT_NE(run.err.find("[10011] takes one of its entries, by number or name; \"Crayon\" is "
                         "none of them."),
            std::string::npos);
  EXPECT_NE(run.err.find("\"7\" is none of them."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[10009] takes a number."), std::string::npos);
  EXPECT_NE(run.err.find("No gadget 99"), std::string::npos);
  EXPECT_NE(run.err.find("Unknown command \"paint\""), std::string::npos);
  const json settings = saved("edited.json");
  EXPECT_EQ(settings["minChainLength"], 5);
  EXPECT_EQ(settings["fadeFar"], 1000.0);
  EXPECT_EQ(settings["silhouette"]["style"], "Pen");
}

TEST_F(PanelCommand, UnusableFilesExitWithTwo) {
  write("broken.json", R"({"fadeFar": "far"})");
  const PanelRun broken = panel("--settings broken.json", "done\n");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("broken.json"), std::string::npos) << broken.err;

  const PanelRun nowhere = panel("-o missing/edited.json", "done\n");
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("missing"), std::string::npos) << nowhere.err;
}

}  // namespace
