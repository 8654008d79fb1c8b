// The player's options: chosen in the options panel, kept in the player's
// settings file for the next start, a bad field named by file and field,
// and a language switch shown at once.
#include <gtest/gtest.h>

#include "engine/app/engine_types.h"
#include "engine/systems/player_options_service.h"
#include "engine/systems/user_settings.h"
#include "game/menus/controls_panel.h"
#include "game/menus/player_options_panel.h"
#include "game/register.h"
#include "platform/input.h"
#include "platform/player_options.h"
#include "platform/text.h"
#include "tests/support/read_text.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

using nlohmann::json;

// Follows the options from a button click to the settings file and back, and checks how labels and
// key rows change on screen. The saving test starts the binary twice with one config folder; the
// others work in this process, reading a file through optionsOf() or opening the main menu with
// headless() and openMainMenu(). optionsOf() passes its path as the player's own file, where a bad
// section becomes a warning and not a failure, so it can expect success even for the faulty files.
sky::PlayerOptions optionsOf(const std::string& user, std::vector<std::string>* warnings) {
  std::string err;
  auto s = sky::loadRunSettings({"", user, false}, warnings, &err);
  EXPECT_TRUE(s) << err;
  sky::PlayerOptions o;
  EXPECT_TRUE(s && sky::readPlayerOptions(*s, o, &err)) << err;
  return o;
}

// A headless run of the game's own scenes, on its main menu.
sky::RuntimeOptions headless() {
  // Types are registered before any Runtime is made from these options. More than one test calls
  // this in the same process, so registering again has to be allowed.
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::RuntimeOptions ro;
  ro.headless = true;
  return ro;
}

// Returns a result instead of asserting, so the caller's ASSERT_TRUE stops the test itself and
// prints the reason. init() comes first; the scene is then looked up by name, because openFirst()
// takes an index and a fixed number would break when the roster's order changes.
testing::AssertionResult openMainMenu(sky::Runtime& rt) {
  std::string err;
  if (!rt.init(&err)) return testing::AssertionFailure() << err;
  for (int i = 0; i < rt.scenes().sceneCount(); ++i)
    if (rt.scenes().roster().at(i)->name == "MainMenu") {
      std::vector<sky::LoadError> errors;
      if (!rt.openFirst(i, errors)) return testing::AssertionFailure() << skytest::errorsText(errors);
      return testing::AssertionSuccess();
    }
  return testing::AssertionFailure() << "no MainMenu in the roster";
}

TEST(PlayerOptions, PanelChoicesAreSavedAndReadBackAtTheNextStart) {
  skytest::SceneDir dir;
  const std::string env = "XDG_CONFIG_HOME=" + (dir.path() / "cfg").string() + " ";
  const std::string file = (dir.path() / "cfg/skyhop/settings.json").string();
  dir.write("cfg/skyhop/settings.json", R"({"window": {"maxFps": 120}})");
  const std::string base = "Canvas/SettingsPanel/OptionsPanel/";
  // Opens the settings, then the options, and presses each button once except GameSpeed: its two
  // presses lead to 80, two steps of 10 below the top of its range. With no other end given, the
  // run stops after the script.
  const std::string script = dir.write(
      "panel.txt", "scene MainMenu\n+2 click Canvas/Settings\n+2 click Canvas/SettingsPanel/Options\n+2 click " + base +
                       "Language\n+1 click " + base + "GameSpeed\n+1 click " + base + "GameSpeed\n+1 click " + base +
                       "ExtraTime\n+1 click " + base + "LeftHanded\n+1 click " + base + "ControlSize\n+1 click " +
                       base + "Close\n");
  const std::string store = " --store " + (dir.path() / "p.db").string();
  skytest::GameRun r = skytest::runGame("--headless --input " + script + store, env);
  ASSERT_EQ(r.status, 0) << r.out;
  const json saved = json::parse(skytest::readText(file));
  EXPECT_EQ(saved["window"], json::parse(R"({"maxFps": 120})")) << "the other sections stay";
  EXPECT_EQ(saved["player"]["language"], "de");  // the next after English
  EXPECT_EQ(saved["player"]["gameSpeed"], 80);
  EXPECT_EQ(saved["player"]["extraTime"], true);
  EXPECT_EQ(saved["player"]["leftHanded"], true);
  EXPECT_EQ(saved["player"]["controlSize"], 125);
  // Not clicked by the script, yet present in the file: fields left alone are written too, not
  // just the changed ones.
  EXPECT_EQ(saved["player"]["infiniteHearts"], false);

  std::vector<std::string> warnings;
  const sky::PlayerOptions o = optionsOf(file, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(o.language, "de");
  EXPECT_TRUE(o.assisted());
  // And the next start runs with them.
  r = skytest::runGame("--headless --until-scene MainMenu" + store, env);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(json::parse(skytest::readText(file)), saved) << "a start alone writes nothing";
}

TEST(PlayerOptions, ABadFieldIsNamedAndItsSectionKeepsTheDefaults) {
  skytest::SceneDir dir;
  // Each text is one player section with a single fault. 55 lies in the range but off the steps of
  // 10, 40 is on a step but under 50, and 151 is one past the top.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"language": "xx"})", "/player/language: expected one of en, de, fr, es, pt-BR, it, tr, pl"},
      {R"({"gameSpeed": 55})", "/player/gameSpeed: expected a whole percent from 50 to 100 in steps of 10"},
      {R"({"gameSpeed": 40})", "/player/gameSpeed: expected a whole percent from 50 to 100 in steps of 10"},
      {R"({"controlSize": 151})", "/player/controlSize: expected a whole percent from 100 to 150"},
      {R"({"largeText": "yes"})", "/player/largeText: expected true or false"},
      {R"({"colour": true})",
       "/player/colour: unknown key (expected one of: language, gameSpeed, controlSize, extraTime, infiniteHearts, leftHanded, holdToRun, colourSafe, reducedMotion, largeText)"},
  };
  for (const auto& [section, why] : cases) {
    const std::string user = dir.write("user.json", std::string(R"({"player": )") + section + "}");
    std::vector<std::string> warnings;
    const sky::PlayerOptions o = optionsOf(user, &warnings);
    // One fault must give one warning. A wrong count has to stop the test, because the next line
    // reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u) << section;
    EXPECT_NE(warnings[0].find("user.json: " + std::string(why)), std::string::npos) << warnings[0];
    EXPECT_FALSE(o.assisted()) << section;
  }
  // A file without a language takes the system's (English here).
  const std::string user = dir.write("user.json", R"({"player": {"largeText": true}})");
  std::vector<std::string> warnings;
  const sky::PlayerOptions o = optionsOf(user, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(o.largeText);
  EXPECT_EQ(o.language, "en");
}

// The panel's language button in the running menu: every label shows the new
// language on the very next layout, composed numbers too.
TEST(PlayerOptions, ALanguageSwitchShowsAtOnce) {
  sky::Runtime rt(headless());
  ASSERT_TRUE(openMainMenu(rt));
  rt.frame();
  sky::SceneObject* titleObject = rt.scene()->find("Canvas/SettingsPanel/Title");
  sky::SceneObject* panelObject = rt.scene()->find("Canvas/SettingsPanel/OptionsPanel");
  ASSERT_TRUE(titleObject && panelObject);
  auto* title = titleObject->get<sky::TextLabel>();
  auto* panel = panelObject->get<skyhop::PlayerOptionsPanel>();
  ASSERT_TRUE(title && panel);
  // Belongs to no scene object, so it shows that a label gives the new language when asked, with
  // no scene or frame to refresh it.
  sky::TextLabel coins;  // a composed text, as a wallet shows it
  coins.setText("Coins : {0}", {sky::TextArg::of(12500)});
  EXPECT_EQ(title->localText(), "Settings");
  panel->nextLanguage();
  EXPECT_EQ(sky::language(), "de");
  EXPECT_EQ(title->localText(), "Einstellungen");
  // The number is an argument apart from the text and is formatted by language: 12500 gets a dot
  // in German and stays plain in English.
  EXPECT_EQ(coins.localText(), "Münzen: 12.500");
  EXPECT_EQ(title->text, "Settings") << "the scene keeps its English text";
  // One press made it German; seven more make eight, the number of languages, which leads from
  // English round to English again.
  for (int i = 0; i < 7; ++i) panel->nextLanguage();
  EXPECT_EQ(sky::language(), "en") << "the cycle comes round";
  EXPECT_EQ(coins.localText(), "Coins : 12500");
}

}  // namespace

namespace {

// Two actions on one key: both rows warn and a line names the key; a reset
// brings the defaults back.
TEST(PlayerOptions, TheControlsPanelShowsASharedKeyAndResets) {
  sky::Runtime rt(headless());
  ASSERT_TRUE(openMainMenu(rt));
  const std::string base = "Canvas/SettingsPanel/OptionsPanel/KeysPanel";
  // The keys panel lies two panels deep, so its parents are switched on too, outermost first, and
  // a frame runs before any label is read.
  for (const std::string& p :
       {std::string("Canvas/SettingsPanel"), std::string("Canvas/SettingsPanel/OptionsPanel"), base})
    rt.scene()->find(p)->setActive(true);
  rt.frame();
  auto* panel = rt.scene()->find(base)->get<skyhop::ControlsPanel>();
  auto label = [&](const char* path) { return rt.scene()->find(base + "/" + path)->get<sky::TextLabel>(); };
  ASSERT_TRUE(panel);
  EXPECT_EQ(label("JumpKey/State")->text, "Space");
  EXPECT_EQ(label("LeftPad/State")->text, "dpleft");
  EXPECT_EQ(label("Message")->text, "");
  // Jump is on Space already, so this makes the clash that resetDefaults() must clear.
  sky::input::controls().bindKey(sky::input::Action::kRunLeft, "space");
  panel->resetDefaults();  // shows the defaults again...
  EXPECT_EQ(label("LeftKey/State")->text, "Left");
  // The clash is made again, now followed by a wait for a pad button: after one frame the prompt
  // and the warning must show together, each in its own rows.
  sky::input::controls().bindKey(sky::input::Action::kRunLeft, "space");
  panel->bindLeftPad();  // ...and a wait shows the shared key too
  rt.frame();
  EXPECT_EQ(label("LeftPad/State")->text, "Press a button...");
  EXPECT_EQ(label("LeftKey/State")->text, "Space");
  // Both rows of the clash must be marked, not just the one bound last.
  EXPECT_NE(label("LeftKey/State")->color, sky::Color::white());
  EXPECT_NE(label("JumpKey/State")->color, sky::Color::white());
  EXPECT_EQ(label("Message")->text, "Two actions share Space");
  sky::setLanguage("de");
  // No frame runs after the switch: localText() is asked directly, and the key's name is carried
  // over into the translated sentence.
  EXPECT_EQ(label("Message")->localText(), "Zwei Aktionen teilen sich Space");
  EXPECT_EQ(label("LeftPad/State")->localText(), "Knopf drücken...");
  EXPECT_FALSE(sky::input::controls().bindKey(sky::input::Action::kJump, "NoSuchKey"));
}

}  // namespace
