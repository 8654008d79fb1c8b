// The player's settings file over the shipped defaults: section by section,
// a broken file or section reported by file and field and replaced by the
// defaults; saving keeps what the file already holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/systems/user_settings.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

using nlohmann::json;

// The tests write this text out as default.json. Its ads section is nested, so a player file
// naming only banner.fill can show whether its neighbour rewarded.watchLength survives the merge.
constexpr const char* kDefaults = R"({
  "window": {"width": 1280, "height": 720, "vsync": true},
  "ads": {"rewarded": {"fill": true, "watchLength": 5.0}, "banner": {"fill": true}}
})";

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Gives the raw text, so callers can compare it byte for byte or parse it. A file that cannot be
// opened gives an empty string, on which json::parse throws, so the test still fails.
std::string readSettingsFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(UserSettings, PlayerFileOverDefaultsSectionBySection) {
  skytest::SceneDir dir;
  const std::string defaults = dir.write("default.json", kDefaults);
  // Taken from the same text as the defaults file, so the expected window follows any change to
  // kDefaults.
  const json defaultWindow = json::parse(kDefaults)["window"];
  struct Case {
    const char* name;
    // A null pointer means the file is absent, which differs from a file that is there but holds
    // no sections, such as the "[]" of the last case.
    const char* user;  // nullptr: no file
    json window;  // the run's window section
    bool bannerFill;
    std::string warning;  // "" = none
  } cases[] = {
      {"no player file", nullptr, defaultWindow, true, ""},
      {"fields merge into the section, nested objects too",
       R"({"window": {"fullscreen": true}, "ads": {"banner": {"fill": false}}})",
       {{"width", 1280}, {"height", 720}, {"vsync", true}, {"fullscreen", true}},
       false,
       ""},
      {"a missing section keeps its defaults", R"({"ads": {"banner": {"fill": false}}})", defaultWindow, false, ""},
      {"not JSON: everything default", R"({"window": {"fullscreen": tru)", defaultWindow, true,
       "user.json: not valid JSON"},
      {"an unknown field spoils only its section",
       R"({"window": {"fullscreen": true, "colour": "red"}, "ads": {"banner": {"fill": false}}})", defaultWindow, false,
       "user.json: /window/colour: unknown key"},
      {"a bad value is named by its field", R"({"window": {"width": 10}})", defaultWindow, true,
       "user.json: /window/width: expected a whole number of pixels"},
      {"a section that is no object", R"({"window": [1, 2], "ads": {"banner": {"fill": false}}})", defaultWindow, false,
       "user.json: /window: expected an object; using the default window settings"},
      {"an unknown section is ignored", R"({"sound": {"on": true}, "ads": {"banner": {"fill": false}}})", defaultWindow,
       false, "user.json: /sound: unknown section (ignored)"},
      {"not an object at all", "[]", defaultWindow, true, "user.json: expected a JSON object of sections"},
  };
  for (const Case& c : cases) {
    const std::string user = (dir.path() / "user.json").string();
    // The cases share one folder, so the previous case's file has to go, or a case without a file
    // would read it. Removing a file that is not there is no error.
    std::filesystem::remove(user);
    if (c.user) dir.write("user.json", c.user);
    std::vector<std::string> warnings;
    std::string err;
    // The last member, false here, marks the second path as the player's own file: whatever is
    // wrong with it, the settings still load and the trouble goes into warnings. The next test
    // passes true for a file named for the run.
    auto s = sky::loadRunSettings({defaults, user, false}, &warnings, &err);
    ASSERT_TRUE(s) << c.name << ": " << err;
    // The whole section is compared, so a lost default or a stray key fails as well. In the merge
    // case the three default fields and the player's fullscreen make four; in the colour case the
    // valid fullscreen is dropped along with the bad field.
    EXPECT_EQ(s->section("window"), c.window) << c.name;
    // Where the window section is refused but this reads false, the player's ads section was still
    // taken: one bad section does not cost the others.
    EXPECT_EQ(s->section("ads")["banner"]["fill"].get<bool>(), c.bannerFill) << c.name;
    // No case's file sets watchLength, so 5.0 can come only from the defaults. It would be lost if
    // the player's ads object replaced the default one instead of merging into it.
    EXPECT_EQ(s->section("ads")["rewarded"]["watchLength"].get<double>(), 5.0) << c.name;
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.name << ": " << joined(warnings);
    } else {
      // The count is asserted first because the next line indexes the list. The text is searched
      // for rather than compared, which leaves room for the folder in front of user.json.
      ASSERT_EQ(warnings.size(), 1u) << c.name << ": " << joined(warnings);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << c.name << ": " << warnings[0];
    }
  }
}

TEST(UserSettings, FileNamedForTheRunMustBeSoundAndBrokenDefaultsStop) {
  skytest::SceneDir dir;
  const std::string defaults = dir.write("default.json", kDefaults);
  const std::string bad = dir.write("run.json", R"({"window": {"colour": "red"}})");
  std::string err;
  // With true as the last member the same unknown key that only warned for a player file makes the
  // load fail, and the message lands in err instead of the warnings.
  EXPECT_FALSE(sky::loadRunSettings({defaults, bad, true}, nullptr, &err));
  EXPECT_NE(err.find("run.json: /window/colour: unknown key"), std::string::npos) << err;
  // A missing file is also an error when it was named for the run, while a missing player file
  // passes without a word.
  EXPECT_FALSE(sky::loadRunSettings({defaults, (dir.path() / "absent.json").string(), true}, nullptr, &err));
  EXPECT_NE(err.find("absent.json: cannot read the file"), std::string::npos) << err;
  // The number 1 is not taken for true. Broken defaults stop the load even though no file is named
  // for the run, as there is nothing left to fall back on.
  const std::string brokenDefaults = dir.write("broken.json", R"({"window": {"vsync": 1}})");
  EXPECT_FALSE(sky::loadRunSettings({brokenDefaults, "", false}, nullptr, &err));
  EXPECT_NE(err.find("broken.json: /window/vsync: expected true or false"), std::string::npos) << err;
}

TEST(UserSettings, SavingKeepsTheRestOfTheFileAndSetsAsideABrokenOne) {
  skytest::SceneDir dir;
  const std::string file = (dir.path() / "cfg/skyhop/settings.json").string();
  std::string err;
  // A new file in a folder that does not exist yet.
  ASSERT_TRUE(sky::saveSettingsFields(file, "window", {{"vsync", false}}, nullptr, &err)) << err;
  // Comparing parsed values leaves the writer free to choose its layout and key order.
  EXPECT_EQ(json::parse(readSettingsFile(file)), json::parse(R"({"window": {"vsync": false}})"));
  // Other sections and good fields stay; a field that would void the section goes.
  dir.write("cfg/skyhop/settings.json",
            R"({"bindings": {"Jump": {"keys": ["Up"]}}, "window": {"width": 1600, "colour": "red", "vsync": "no"}})");
  std::vector<std::string> notes;
  // Traced through: bindings and width 1600 are kept, colour is unknown and vsync is a string, so
  // both are dropped, and maxFps 144 is added. Had the bad fields stayed, the next load would
  // refuse the whole section, the new maxFps included.
  ASSERT_TRUE(sky::saveSettingsFields(file, "window", {{"maxFps", 144}}, &notes, &err)) << err;
  EXPECT_EQ(json::parse(readSettingsFile(file)),
            json::parse(R"({"bindings": {"Jump": {"keys": ["Up"]}}, "window": {"width": 1600, "maxFps": 144}})"));
  // One note for each dropped field, colour before vsync; the checks below rely on that order.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("settings.json: /window/colour: unknown key"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("settings.json: /window/vsync: expected true or false"), std::string::npos) << notes[1];
  dir.write("cfg/skyhop/settings.json", "{ half a file");
  // A file that does not parse has no fields to keep, so the save succeeds with the new field
  // alone. The old text is moved aside unchanged, so a player can still recover it by hand.
  ASSERT_TRUE(sky::saveSettingsFields(file, "window", {{"fullscreen", true}}, nullptr, &err)) << err;
  EXPECT_EQ(json::parse(readSettingsFile(file)), json::parse(R"({"window": {"fullscreen": true}})"));
  EXPECT_EQ(readSettingsFile(file + ".broken"), "{ half a file");
  // After three saves no .new file may be left beside the settings.
  EXPECT_FALSE(std::filesystem::exists(file + ".new"));
}

// The real binary: a broken player file is reported and the game still
// reaches its main menu; --settings takes the player file's place.
TEST(UserSettings, GameStartsWithABrokenPlayerFileAndSettingsFlagReplacesIt) {
  skytest::SceneDir dir;
  dir.write("cfg/skyhop/settings.json", R"({"window": {"vsync": "yes"}, "audio": {"enabled": false}})");
  // Points the game at a configuration folder inside the test's own directory, so the settings of
  // whoever runs the tests are neither read nor changed.
  const std::string env = "XDG_CONFIG_HOME=" + (dir.path() / "cfg").string() + " ";
  const std::string store = " --store " + (dir.path() / "p.db").string();
  skytest::GameRun r = skytest::runGame("--headless --until-scene MainMenu --trace" + store, env);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("cfg/skyhop/settings.json: /window/vsync: expected true or false; using the default window "
                       "settings"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("scene MainMenu "), std::string::npos) << r.out;

  const std::string fine = dir.write("run.json", R"({"audio": {"enabled": false}})");
  // The broken player file is still in place under the same env. A run without any warning
  // therefore shows that --settings kept it from being read at all.
  r = skytest::runGame("--headless --until-scene MainMenu --settings " + fine + store, env);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;

  r = skytest::runGame("--paths --settings " + fine, env);
  EXPECT_EQ(r.status, 0) << r.out;
  // The newline in the searched text makes sure the printed path ends there and is not merely the
  // start of a longer one.
  EXPECT_NE(r.out.find("settings " + fine + "\n"), std::string::npos) << r.out;
  // Only the settings path is replaced by the flag; the gamepads file is still looked for in the
  // player's folder.
  EXPECT_NE(r.out.find("gamepads " + (dir.path() / "cfg/skyhop/gamepads.txt").string() + "\n"), std::string::npos)
      << r.out;
}

// The settings panel's window rows save into the player's file, and the
// next start reads them back.
TEST(UserSettings, PanelWindowOptionsAreSavedAndReadBack) {
  skytest::SceneDir dir;
  const std::string env = "XDG_CONFIG_HOME=" + (dir.path() / "cfg").string() + " ";
  const std::string file = (dir.path() / "cfg/skyhop/settings.json").string();
  // The bindings are there to show that saving window options leaves other sections alone. The cap
  // of 100 is not one of the steps seen in this test, so the first click has to find the next one
  // up.
  dir.write("cfg/skyhop/settings.json", R"({"bindings": {"Jump": {"keys": ["Up"]}}, "window": {"maxFps": 100}})");
  const std::string script =
      dir.write("panel.txt",
                "scene MainMenu\n+2 click Canvas/Settings\n+2 click Canvas/SettingsPanel/Vsync\n"
                "+2 click Canvas/SettingsPanel/FrameCap\n+2 click Canvas/SettingsPanel/Fullscreen\n");
  const std::string store = " --store " + (dir.path() / "p.db").string();
  skytest::GameRun r = skytest::runGame("--headless --input " + script + store, env);
  ASSERT_EQ(r.status, 0) << r.out;
  // One click on each row: the cap goes from 100 to 120, vsync, which the file did not set,
  // becomes false, and fullscreen becomes true.
  EXPECT_EQ(json::parse(readSettingsFile(file)), json::parse(R"({"bindings": {"Jump": {"keys": ["Up"]}},
      "window": {"maxFps": 120, "vsync": false, "fullscreen": true}})"));
  // Three more steps of the cap from the saved 120: 144, 240, no cap.
  const std::string more =
      dir.write("more.txt",
                "scene MainMenu\n+2 click Canvas/Settings\n+2 click Canvas/SettingsPanel/FrameCap\n"
                "+1 click Canvas/SettingsPanel/FrameCap\n+1 click Canvas/SettingsPanel/FrameCap\n");
  // Starting from 120 shows that the second run read the saved file. Its script does not touch
  // vsync or fullscreen, so they must come through the save unchanged.
  r = skytest::runGame("--headless --input " + more + store, env);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(json::parse(readSettingsFile(file))["window"],
            json::parse(R"({"maxFps": 0, "vsync": false, "fullscreen": true})"));

  // A file named with --settings is the run's, not the player's: neither it
  // nor the player's file is rewritten.
  const std::string forRun = dir.write("run.json", R"({"window": {"vsync": true}})");
  // Raw text is kept here, not parsed JSON, so even a rewrite with equal values but another layout
  // would be noticed.
  const std::string before = readSettingsFile(file);
  // The first script is used again because it clicks all three window rows, each of which saved to
  // the player's file in the first run.
  r = skytest::runGame("--headless --settings " + forRun + " --input " + script + store, env);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readSettingsFile(forRun), R"({"window": {"vsync": true}})");
  EXPECT_EQ(readSettingsFile(file), before);
}

}  // namespace
