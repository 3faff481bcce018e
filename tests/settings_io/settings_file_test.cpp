#include "settings_io/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_bytes.h"

namespace inkhost {
namespace {

namespace table = inkridge::settings_table;

SettingsModel fromText(const std::string& text, std::vector<std::string>* warnings = nullptr) {
  SettingsModel settings;
  std::vector<std::string> ignored;
  applySettingsText(settings, text, "test.json", warnings ? *warnings : ignored);
  return settings;
}

std::string errorOf(const std::string& text) {
  try {
    fromText(text);
  } catch (const SettingsError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(SettingsFile, DefaultsAreThoseOfANewEffectInstance) {
  const SettingsModel settings = fromText("{}");
  EXPECT_EQ(settings.depthThreshold, 10.0f);
  EXPECT_EQ(settings.creaseAngle, 0.34906584f);
  EXPECT_EQ(settings.fadeNear, 10.0f);
  EXPECT_EQ(settings.fadeFar, 1000.0f);
  EXPECT_EQ(settings.creaseClearRadius, 5.0f);
  EXPECT_FALSE(settings.idChangeIsCrease);
  EXPECT_EQ(settings.minChainLength, 5);
  EXPECT_EQ(settings.fitTolerance, 1.0f);
  for (const LineKindSettings* kind : {&settings.silhouette, &settings.crease}) {
    EXPECT_EQ(kind->style, 0);
    EXPECT_EQ(kind->parameters, (std::vector<ParameterValue>{2, 0.7f, 50}));
  }
}

TEST(SettingsFile, ReadsEveryKey) {
  const SettingsModel settings = fromText(R"({
    "depthThreshold": 12.5, "creaseAngle": 45, "fadeNear": 20, "fadeFar": 800,
    "creaseClearRadius": 3, "idChangeIsCrease": true, "minChainLength": 8, "fitTolerance": 0.5,
    "silhouette": {"style": "Pencil", "Pressure": 70, "Radius": 1.5},
    "crease": {"Radius": 0.25}
  })");
  EXPECT_EQ(settings.depthThreshold, 12.5f);
  EXPECT_EQ(settings.creaseAngle, static_cast<float>(45 * inkridge::kRadiansPerDegree));
  EXPECT_EQ(settings.fadeFar, 800.0f);
  EXPECT_TRUE(settings.idChangeIsCrease);
  EXPECT_EQ(settings.minChainLength, 8);
  EXPECT_EQ(settings.silhouette.style, 3);
  EXPECT_EQ(settings.silhouette.parameters,
            (std::vector<ParameterValue>{1, 1.5f, 70, 2.0f, 50, 20}));
  EXPECT_EQ(settings.crease.style, 0);  // no style named: the current one, with its values
  EXPECT_EQ(settings.crease.parameters, (std::vector<ParameterValue>{2, 0.25f, 50}));
}

TEST(SettingsFile, AnotherStyleStartsFromItsDefaultsAndTheSameStyleKeepsItsValues) {
  SettingsModel settings = fromText(R"({"crease": {"style": "Ink Brush", "Fade Out": 80}})");
  std::vector<std::string> warnings;
  applySettingAssignment(settings, "crease.style=Ink Brush", warnings);
  EXPECT_EQ(std::get<std::int32_t>(settings.crease.parameters[table::ink_brush::kFadeOut]), 80);
  applySettingAssignment(settings, "crease.style=Wiggle Lines", warnings);
  EXPECT_EQ(settings.crease.parameters,
            LineKindSettings::defaultsOf(table::kWiggleLines).parameters);
  EXPECT_TRUE(warnings.empty());
}

TEST(SettingsFile, PrintedSettingsReadBackExactly) {
  SettingsModel odd;
  odd.depthThreshold = 0.1f;
  odd.creaseAngle = 0.61086524f;  // about 35 degrees, but not the float nearest to 35 x pi/180
  odd.fadeNear = 3.4028235e38f;
  odd.fadeFar = 1e-10f;
  odd.creaseClearRadius = 7.25f;
  odd.idChangeIsCrease = true;
  odd.minChainLength = -3;
  odd.fitTolerance = 1.0f / 3.0f;
  for (std::int32_t style = 0; style < 4; ++style) {
    odd.silhouette = LineKindSettings::defaultsOf(style);
    odd.crease = LineKindSettings::defaultsOf(3 - style);
    // Values far from the defaults, of the parameter's type.
    if (std::holds_alternative<float>(odd.crease.parameters[1])) {
      odd.crease.parameters[1] = 16777216.0f;
    } else {
      odd.crease.parameters[1] = std::int32_t{2147483647};
    }
    odd.silhouette.parameters[0] = std::int32_t{-2147483647 - 1};
    // Each of the depth mappings, with scales, references and limits of every double's digits.
    odd.depthMapping =
        style % 2 ? DepthMapping{DepthMapping::Kind::logarithmic, 978.2232383473528, 1.0 / 3.0}
                  : DepthMapping{DepthMapping::Kind::plain, 0.1 + 0.2, 1};
    if (style >= 2) odd.depthMapping.limit = 8.875 + 1e-12;
    odd.smoothObjects = style % 2 ? std::vector<std::int32_t>{-2147483647 - 1, 0, 2147483647}
                                  : std::vector<std::int32_t>{};
    if (style >= 2) odd.softenedObjects = {-5, 12};
    if (style % 2) odd.referenceHeight = style == 1 ? 1 : 2147483647;
    const std::string text = formatSettings(odd);
    std::vector<std::string> warnings;
    EXPECT_EQ(fromText(text, &warnings), odd) << text;
    EXPECT_EQ(formatSettings(fromText(text)), text);
  }
}

TEST(SettingsFile, PrintsTheDefaultsPlainly) {
  const std::string text = formatSettings(SettingsModel{});
  EXPECT_NE(text.find("\"creaseAngle\": 20.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Radius\": 0.7,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"style\": \"Pen\""), std::string::npos) << text;
  EXPECT_LT(text.find("\"depthThreshold\""), text.find("\"fitTolerance\""));
  // Neither the identity mapping nor an empty list of smooth objects is written.
  EXPECT_EQ(text.find("depthMapping"), std::string::npos) << text;
  EXPECT_EQ(text.find("smoothObjects"), std::string::npos) << text;
  EXPECT_EQ(text.find("softenedObjects"), std::string::npos) << text;
  EXPECT_EQ(text.find("referenceHeight"), std::string::npos) << text;
}

TEST(SettingsFile, SmoothObjectsAreKeptSortedAndOnce) {
  EXPECT_EQ(fromText(R"({"smoothObjects": [7, -3, 7, 0]})").smoothObjects,
            (std::vector<std::int32_t>{-3, 0, 7}));
  EXPECT_EQ(fromText(R"({"softenedObjects": [9, 2, 9]})").softenedObjects,
            (std::vector<std::int32_t>{2, 9}));
  EXPECT_TRUE(fromText(R"({"smoothObjects": []})").smoothObjects.empty());
}

TEST(SettingsFile, ErrorsNameWhatIsWrong) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"depthTreshold": 10})", "test.json: unknown key \"depthTreshold\""},
      {R"({"fadeFar": "far"})", "test.json: \"fadeFar\" must be a number, not \"far\""},
      {R"({"minChainLength": 5.5})", "test.json: \"minChainLength\" must be an integer, not 5.5"},
      {R"({"minChainLength": 3000000000})",
       "\"minChainLength\" = 3000000000 is not a 32-bit integer"},
      {R"({"idChangeIsCrease": 1})", "\"idChangeIsCrease\" must be true or false, not 1"},
      {R"({"fitTolerance": 1e39})", "\"fitTolerance\" = 1e+39 is too large to be stored"},
      {R"({"crease": "Pen"})", "\"crease\" must be an object, not \"Pen\""},
      {R"({"crease": {"style": "Brush"}})",
       "unknown style \"Brush\" for \"crease\" (the styles are Pen, Ink Brush, Wiggle Lines, "
       "Pencil)"},
      {R"({"crease": {"style": 1}})", "\"crease\".\"style\" must be a style's name, not 1"},
      {R"({"crease": {"Fade Out": 80}})",
       "unknown parameter \"Fade Out\" of style \"Pen\" in \"crease\""},
      {R"({"silhouette": {"Supersampling": 2.5}})",
       "\"silhouette\".\"Supersampling\" must be an integer, not 2.5"},
      {R"({"silhouette": {"Radius": true}})",
       "\"silhouette\".\"Radius\" must be a number, not true"},
      {R"({"depthMapping": "cubic"})",
       "\"depthMapping\" must be \"plain\" or \"logarithmic\", not \"cubic\""},
      {R"({"depthScale": 0})", "\"depthScale\" = 0 must be a positive number"},
      {R"({"depthReference": -2})", "\"depthReference\" = -2 must be a positive number"},
      {R"({"depthScale": "100"})", "\"depthScale\" must be a number, not \"100\""},
      {R"({"smoothObjects": 5})", "\"smoothObjects\" must be a list of object ids, not 5"},
      {R"({"smoothObjects": [1, 2.5]})", "\"smoothObjects\" must be an integer, not 2.5"},
      {R"({"smoothObjects": [4294967296]})",
       "\"smoothObjects\" = 4294967296 is not a 32-bit integer"},
      {R"({"softenedObjects": {"a": 1}})",
       "\"softenedObjects\" must be a list of object ids, not {\"a\":1}"},
      {R"({"referenceHeight": 0})", "\"referenceHeight\" = 0 must be at least 1 row"},
      {R"({"referenceHeight": 720.5})", "\"referenceHeight\" must be an integer, not 720.5"},
      {R"({"referenceHeight": "720"})", "\"referenceHeight\" must be an integer, not \"720\""},
      {"[1, 2]", "test.json: the settings must be a JSON object"},
      {"{\n  \"fadeFar\": 10,\n  \"fadeNear\" 5\n}",
       "test.json: syntax error at line 3, column 14: "},
      {"{\"fadeFar\": 10,", "test.json: syntax error at line 1, column 16: "},
      {"", "test.json: syntax error at line 1, column 1: "},
      {R"({"fadeFar": 10, "fadeNear": 5, "fadeFar": 20})", "test.json: \"fadeFar\" is given twice"},
      {R"({"crease": {"Radius": 1, "Radius": 2}})",
       "test.json: \"crease\".\"Radius\" is given twice"},
      {"{\n  \"fadeFar\": 1e400\n}",
       "test.json: \"fadeFar\" = 1e400 is too large, at line 2, column 14"},
      {"{\"crease\": {\"style\": \"\xff\"}}", "test.json: syntax error at line 1, column 23"},
      {R"({"fadeFar": [[[[[[[[1]]]]]]]]})",
       "test.json: \"fadeFar\" is nested deeper than 8 levels"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(errorOf(c.text).find(c.message), std::string::npos)
        << "for " << c.text << "\n got " << errorOf(c.text);
  }
  const char withNul[] = "{\"fadeFar\": 10}\n\0{\"fadeNear\": 5}";
  EXPECT_EQ(errorOf(std::string(withNul, sizeof withNul - 1)),
            "test.json: a NUL byte at line 2, column 1; settings are text");
}

// Far deeper than the stack could follow: refused while parsing, naming the key, and the
// message shows only the start of the value.
TEST(SettingsFile, DeepNestingIsRefusedWhileParsing) {
  constexpr std::size_t kLevels = 200000;
  const std::string deep = std::string(kLevels, '[') + std::string(kLevels, ']');
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {deep, "test.json: the settings are nested deeper than 8 levels"},
      {"{\"depthThreshold\": " + deep + "}",
       "test.json: \"depthThreshold\" is nested deeper than 8 levels"},
      {"{\"silhouette\": {\"Radius\": " + deep + "}}",
       "test.json: \"silhouette\".\"Radius\" is nested deeper than 8 levels"},
  };
  for (const auto& c : cases) {
    const std::string error = errorOf(c.text);
    EXPECT_EQ(error, c.message);
  }
  SettingsModel settings;
  std::vector<std::string> warnings;
  try {
    applySettingAssignment(settings, "crease.Radius=" + deep, warnings);
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()), "--set crease.Radius=" + std::string(40, '[') +
                                             "...: the settings are nested deeper than 8 levels");
  }
}

TEST(SettingsFile, WrongValuesAreShownAsAnExcerpt) {
  const std::string text = "{\"fadeFar\": \"" + std::string(100000, 'x') + "\"}";
  EXPECT_EQ(errorOf(text),
            "test.json: \"fadeFar\" must be a number, not \"" + std::string(39, 'x') + "...");
}

TEST(SettingsFile, ValuesOutsideThePanelsRangesAreKeptWithAWarning) {
  std::vector<std::string> warnings;
  const SettingsModel settings = fromText(
      R"({"creaseClearRadius": 12, "creaseAngle": 0.5, "minChainLength": 0, "fadeNear": 0,
          "silhouette": {"Supersampling": 8, "Radius": -1}, "crease": {"Radius": 100}})",
      &warnings);
  EXPECT_EQ(settings.creaseClearRadius, 12.0f);
  EXPECT_EQ(settings.minChainLength, 0);
  EXPECT_EQ(settings.silhouette.parameters[table::pen::kSupersampling], ParameterValue{8});
  EXPECT_EQ(settings.silhouette.parameters[table::pen::kRadius], ParameterValue{-1.0f});
  ASSERT_EQ(warnings.size(), 6u);  // the crease radius 100 is the range's end: no warning
  EXPECT_EQ(warnings[0],
            "test.json: \"creaseClearRadius\" = 12 is outside the panel's range 1 to 10; kept");
  EXPECT_NE(warnings[1].find("\"creaseAngle\" = 0.5 is outside the panel's range 1 to 9e+18"),
            std::string::npos);
  EXPECT_NE(
      warnings[4].find("\"silhouette\".\"Supersampling\" = 8 is outside the panel's range 1 to 4"),
      std::string::npos);
}

// The panel's limits are checked as the panel stores them: its ends are inside, in degrees too.
TEST(SettingsFile, ThePanelsOwnLimitsGiveNoWarning) {
  std::vector<std::string> warnings;
  fromText(R"({"creaseAngle": 9e18, "depthThreshold": 1e-10, "fitTolerance": 0.01,
               "minChainLength": 50, "crease": {"Radius": 0}})",
           &warnings);
  fromText(R"({"creaseAngle": 1, "fadeFar": 9e18, "creaseClearRadius": 10})", &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The panel's limits are floats: its largest crease angle, printed in degrees, reads back
// inside the range.
TEST(SettingsFile, ThePanelsLargestValuesReadBackWithoutAWarning) {
  SettingsModel largest;
  largest.creaseAngle = static_cast<float>(9e18 * 0.017453292519943295);
  largest.depthThreshold = 9e18f;
  largest.creaseClearRadius = 10.0f;
  std::vector<std::string> warnings;
  EXPECT_EQ(fromText(formatSettings(largest), &warnings), largest);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(SettingsFile, AFailedDocumentChangesNothing) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  EXPECT_THROW(applySettingsText(settings, R"({"fadeFar": 2000, "crease": {"Fade": 1}})", "x.json",
                                 warnings),
               SettingsError);
  EXPECT_EQ(settings, SettingsModel{});
}

TEST(SettingsFile, FilesAreReadOrNamed) {
  const std::filesystem::path path =
      inktest::writeTemporaryFile("settings_file_test.json", R"({"fadeFar": 250})");
  SettingsModel settings;
  std::vector<std::string> warnings;
  applySettingsFile(settings, path.string(), warnings);
  EXPECT_EQ(settings.fadeFar, 250.0f);
  const std::string absent = (path.parent_path() / "no_such_settings.json").string();
  try {
    applySettingsFile(settings, absent, warnings);
    ADD_FAILURE();
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()), absent + ": cannot open the settings file");
  }
  const std::string folder = path.parent_path().string();
  try {
    applySettingsFile(settings, folder, warnings);
    ADD_FAILURE();
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()), folder + ": is a folder, not a settings file");
  }
}

TEST(SettingAssignment, TakesTheFilesKeysDottedForALineKind) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  for (const char* assignment :
       {"fadeFar=2000", "idChangeIsCrease=true", "crease.style=Ink Brush", "crease.\"Fade Out\"=80",
        "crease.Number of Hairs=5", "silhouette.style=\"Pencil\"", "silhouette.Depth->Pressure=30",
        R"(creaseAngle=30.5)", "depthMapping=logarithmic", "depthScale=171.5",
        "depthReference=0.25", "depthLimit=12.5", "smoothObjects=[4, 2]", "softenedObjects=[6]",
        "referenceHeight=720"}) {
    applySettingAssignment(settings, assignment, warnings);
  }
  EXPECT_EQ(settings.depthMapping,
            (DepthMapping{DepthMapping::Kind::logarithmic, 171.5, 0.25, 12.5}));
  EXPECT_EQ(settings.smoothObjects, (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(settings.softenedObjects, (std::vector<std::int32_t>{6}));
  EXPECT_EQ(settings.referenceHeight, 720);
  EXPECT_EQ(settings.fadeFar, 2000.0f);
  EXPECT_TRUE(settings.idChangeIsCrease);
  EXPECT_EQ(settings.crease.style, table::kInkBrush);
  EXPECT_EQ(settings.crease.parameters[table::ink_brush::kFadeOut], ParameterValue{80});
  EXPECT_EQ(settings.crease.parameters[table::ink_brush::kNumberOfHairs], ParameterValue{5});
  EXPECT_EQ(settings.silhouette.style, table::kPencil);
  EXPECT_EQ(settings.silhouette.parameters[table::pencil::kDepthToPressure], ParameterValue{30});
  EXPECT_EQ(settings.creaseAngle, static_cast<float>(30.5 * inkridge::kRadiansPerDegree));
  EXPECT_TRUE(warnings.empty());
}

TEST(SettingAssignment, FilesAndAssignmentsReportTheTopLevelKeysTheySet) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  std::set<std::string> keys;
  applySettingsText(settings, R"({"fadeNear": 2, "crease": {"style": "Pen"}})", "test.json",
                    warnings, &keys);
  applySettingAssignment(settings, "silhouette.Radius=1", warnings, &keys);
  applySettingAssignment(settings, "depthScale=100", warnings, &keys);
  EXPECT_EQ(keys, (std::set<std::string>{"crease", "depthScale", "fadeNear", "silhouette"}));
  EXPECT_THROW(applySettingsText(settings, R"({"fadeFar": 3, "x": 1})", "t", warnings, &keys),
               SettingsError);
  EXPECT_FALSE(keys.contains("fadeFar"));  // a failed document reports nothing
}

TEST(SettingAssignment, ErrorsNameTheAssignment) {
  const struct {
    const char* assignment;
    const char* message;
  } cases[] = {
      {"fadeFar", "--set fadeFar: expected KEY=VALUE"},
      {"=3", "--set =3: expected KEY=VALUE"},
      {"fadeFar=far", "--set fadeFar=far: \"fadeFar\" must be a number, not \"far\""},
      {"colour=red", "--set colour=red: unknown key \"colour\""},
      {"crease.Amount=3", "--set crease.Amount=3: unknown parameter \"Amount\" of style \"Pen\""},
      {"crease.style=Crayon", "--set crease.style=Crayon: unknown style \"Crayon\""},
      {"fadeFar=1e400", "--set fadeFar=1e400: the number 1e400 is too large, at line 1, column 1"},
      {"crease.style=Pen\xff\xfe",
       "--set crease.style=Pen\\xFF\\xFE: unknown style \"Pen\xef\xbf\xbd"},
      {"fadeFar=\"\xc3\"",
       "--set fadeFar=\"\\xC3\": \"fadeFar\" must be a number, not \"\\\"\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    SettingsModel settings;
    std::vector<std::string> warnings;
    try {
      applySettingAssignment(settings, c.assignment, warnings);
      ADD_FAILURE() << c.assignment << " accepted";
    } catch (const SettingsError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(LineSetsFile, ReadsEveryKeyOfASet) {
  const SettingsModel settings = fromText(R"({"lineSets": [
    {"name": "hero", "objects": [3, 1, 3], "materials": [7],
     "silhouette": {"style": "Pencil", "Radius": 2}, "crease": {"Radius": 0.25},
     "colour": "#80A0fF", "visible": false},
    {"name": "rest", "objects": [2]}]})");
  ASSERT_EQ(settings.lineSets.size(), 2u);
  const LineSet& hero = settings.lineSets[0];
  EXPECT_EQ(hero.name, "hero");
  EXPECT_EQ(hero.objects, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(hero.materials, (std::vector<std::int32_t>{7}));
  LineKindSettings pencil = LineKindSettings::defaultsOf(3);
  pencil.parameters[1] = 2.0f;
  EXPECT_EQ(hero.silhouette, pencil);
  LineKindSettings thinPen = SettingsModel{}.crease;
  thinPen.parameters[1] = 0.25f;
  EXPECT_EQ(hero.crease, thinPen);
  EXPECT_EQ(hero.colour, (InkColour{0x80, 0xa0, 0xff}));
  EXPECT_FALSE(hero.visible);
  // What a set leaves out: the top level's line kinds, black ink, drawn.
  const LineSet& rest = settings.lineSets[1];
  EXPECT_FALSE(rest.silhouette);
  EXPECT_FALSE(rest.crease);
  EXPECT_EQ(rest.colour, InkColour{});
  EXPECT_TRUE(rest.visible);
}

// A set's line kind is read on top of the document's own, wherever in it the sets stand.
TEST(LineSetsFile, ASetsLineKindStartsFromTheTopLevels) {
  for (const char* text : {
           R"({"lineSets": [{"name": "a", "objects": [1], "crease": {"Fade Out": 10}}],
               "crease": {"style": "Ink Brush", "Number of Hairs": 7}})",
           R"({"crease": {"style": "Ink Brush", "Number of Hairs": 7},
               "lineSets": [{"name": "a", "objects": [1], "crease": {"Fade Out": 10}}]})",
       }) {
    const SettingsModel settings = fromText(text);
    LineKindSettings expected = settings.crease;
    expected.parameters[7] = 10;
    EXPECT_EQ(settings.lineSets.at(0).crease, expected) << text;
    EXPECT_EQ(std::get<std::int32_t>(expected.parameters[1]), 7);
  }
}

TEST(LineSetsFile, PrintedSetsReadBackExactly) {
  const SettingsModel settings = fromText(R"({"silhouette": {"style": "Wiggle Lines"},
    "lineSets": [{"name": "hero", "objects": [4, 2], "crease": {"style": "Pencil"},
                  "colour": "#0a0B0c"},
                 {"name": "_hidden-2", "materials": [9], "silhouette": {"Radius": 3},
                  "visible": false}]})");
  const std::string printed = formatSettings(settings);
  EXPECT_EQ(fromText(printed), settings);
  EXPECT_NE(printed.find("\"colour\": \"#0a0b0c\""), std::string::npos) << printed;
  // Nothing is printed for a file without sets.
  EXPECT_EQ(formatSettings(fromText(R"({"lineSets": []})")), formatSettings(SettingsModel{}));
  EXPECT_EQ(formatSettings(SettingsModel{}).find("lineSets"), std::string::npos);
}

TEST(LineSetsFile, ErrorsNameTheSetAndWhatIsWrong) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"lineSets": {"name": "a"}})",
       "test.json: \"lineSets\" must be a list of line sets, not {\"name\":\"a\"}"},
      {R"({"lineSets": [1]})", "\"lineSets\"[0] must be an object, not 1"},
      {R"({"lineSets": [{"objects": [1]}]})", "\"lineSets\"[0] has no \"name\""},
      {R"({"lineSets": [{"name": 5, "objects": [1]}]})",
       "\"lineSets\"[0].\"name\" must be a string, not 5"},
      {R"({"lineSets": [{"name": "a.b", "objects": [1]}]})",
       "\"lineSets\"[0].\"name\" \"a.b\" must start with a letter"},
      {R"({"lineSets": [{"name": "2nd", "objects": [1]}]})", "\"name\" \"2nd\" must start"},
      {R"({"lineSets": [{"name": "Y", "objects": [1]}]})",
       "\"lineSets\"[0].\"name\" \"Y\" is taken by the outputs"},
      {R"({"lineSets": [{"name": "creases", "objects": [1]}]})", "\"creases\" is taken"},
      {R"({"lineSets": [{"name": "a", "objects": [1]}, {"name": "a", "objects": [2]}]})",
       "\"lineSets\"[1]: a second line set named \"a\""},
      {R"({"lineSets": [{"name": "a", "objects": [1], "colour ": "#000000"}]})",
       "unknown key \"colour \" in \"lineSets\".\"a\""},
      {R"({"lineSets": [{"name": "a"}]})",
       "\"lineSets\".\"a\" holds nothing: give it \"objects\" or \"materials\""},
      {R"({"lineSets": [{"name": "a", "objects": []}]})", "\"a\" holds nothing"},
      {R"({"lineSets": [{"name": "a", "objects": 1}]})",
       "\"lineSets\".\"a\".\"objects\" must be a list of object ids, not 1"},
      {R"({"lineSets": [{"name": "a", "materials": [1.5]}]})",
       "\"lineSets\".\"a\".\"materials\" must be an integer, not 1.5"},
      {R"({"lineSets": [{"name": "a", "objects": [1], "colour": "#12345"}]})",
       "\"lineSets\".\"a\".\"colour\" must be a colour \"#rrggbb\", not \"#12345\""},
      {R"({"lineSets": [{"name": "a", "objects": [1], "colour": "#12345g"}]})", "must be a colour"},
      {R"({"lineSets": [{"name": "a", "objects": [1], "colour": 0}]})", "must be a colour"},
      {R"({"lineSets": [{"name": "a", "objects": [1], "visible": "no"}]})",
       "\"lineSets\".\"a\".\"visible\" must be true or false, not \"no\""},
      {R"({"lineSets": [{"name": "a", "objects": [1], "crease": {"Fade Out": 80}}]})",
       "unknown parameter \"Fade Out\" of style \"Pen\" in \"lineSets\".\"a\".\"crease\""},
      {R"({"lineSets": [{"name": "a", "objects": [1], "silhouette": {"style": "Brush"}}]})",
       "unknown style \"Brush\" for \"lineSets\".\"a\".\"silhouette\""},
      {R"({"lineSets": [{"name": "a", "objects": [1, 2]}, {"name": "b", "objects": [2]}]})",
       "test.json: object 2 is in two line sets, \"a\" and \"b\""},
      {R"({"lineSets": [{"name": "a", "materials": [4]}, {"name": "b", "materials": [4]}]})",
       "material 4 is in two line sets, \"a\" and \"b\""},
  };
  for (const auto& c : cases) {
    EXPECT_NE(errorOf(c.text).find(c.message), std::string::npos)
        << "for " << c.text << "\n got " << errorOf(c.text);
  }
  std::string many = R"({"lineSets": [)";
  for (int i = 0; i <= 250; ++i) {
    many += (i > 0 ? ", " : "") + std::string(R"({"name": "s)") + std::to_string(i) +
            R"(", "objects": [)" + std::to_string(i) + "]}";
  }
  EXPECT_EQ(errorOf(many + "]}"), "test.json: \"lineSets\" holds 251 sets; at most 250");
}

TEST(LineSetsFile, SetsCanBeGivenWithSet) {
  SettingsModel settings;
  std::vector<std::string> warnings;
  std::set<std::string> keys;
  applySettingAssignment(settings, R"(lineSets=[{"name": "a", "objects": [1]}])", warnings, &keys);
  ASSERT_EQ(settings.lineSets.size(), 1u);
  EXPECT_EQ(settings.lineSets[0].objects, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(keys, (std::set<std::string>{"lineSets"}));
}

}  // namespace
}  // namespace inkhost
