// The editor driven as a player drives it: clicks and drags of an input
// script on the real game binary, files in a user data folder, the level
// played and checked by the bot, and the progress store looked at after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/app/engine_types.h"
#include "engine/loop/runtime.h"
#include "engine/bot/bot_run.h"
#include "engine/scene/assets.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/user_files.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "game/editor/user_levels.h"
#include "game/register.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "game/state/bot_rules.h"
#include "game/state/tags.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so the parsing or comparison in the calling
// test fails.
std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Picks the stored values out of the game's whole output: a line counts if it has an equals sign
// and no space, which leaves out trace lines with spaces. The line is split at the first equals
// sign, and a repeated key keeps its last value.
std::map<std::string, std::string> storeLines(const std::string& out) {
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos && line.find(' ') == std::string::npos)
      m[line.substr(0, eq)] = line.substr(eq + 1);
  return m;
}

// The game runs as its own process and leaves files behind. The test then rebuilds the scene from
// the record and lets the bot play the saved scene in this process.
TEST(EditorFlow, ALevelMadeByClicksAndDragsSavesReloadsToTheSameSceneAndPlays) {
  skytest::SceneDir dir;
  // The pieces start as one ground. Copy makes a second spikes piece and Delete removes it; Undo
  // brings it back and Redo removes it again, so one is left. The delays add up to 24, within the
  // 40 frames of the run.
  const std::string script = dir.write("build.txt",
                                       "+1 click Canvas/Bar/New\n"
                                       "+1 click Canvas/Palette/Gap\n"
                                       "+1 click Canvas/Edit/SizeUp\n"
                                       "+1 click Canvas/Palette/Ground\n"
                                       "+1 click Canvas/Palette/Spikes\n"
                                       "+1 click Canvas/Edit/Copy\n"
                                       "+1 click Canvas/Edit/Delete\n"
                                       "+1 click Canvas/Bar/Undo\n"
                                       "+1 click Canvas/Bar/Redo\n"
                                       "+1 click Canvas/Palette/Mover\n"
                                       "+1 click Canvas/Theme\n"
                                       "# the first ground, dragged 10 units right, lands behind the gap\n"
                                       "+1 drag Canvas/View/Blocks/Block2 200 0 10\n"
                                       "+12 click Canvas/Bar/Save\n");
  // The level files are expected in a "levels" folder beside the store, so putting the store in
  // the test's own directory keeps both there.
  const auto run = skytest::runGame("--headless --scene LevelEditor --store " + (dir.path() / "progress.db").string() +
                                    " --input " + script + " --frames 40");
  ASSERT_EQ(run.status, 0) << run.out;

  const fs::path levels = dir.path() / "levels";
  ed::LevelDesign d;
  std::string err;
  ASSERT_TRUE(ed::fromJson("record", readText(levels / "Level_1.level.json"), d, &err)) << err;
  std::vector<std::pair<std::string, float>> got;
  for (const auto& p : d.pieces) got.emplace_back(ed::kindName(p.kind), p.size);
  // The gap grew by one step from 2.4 to 2.9, and the drag put the first ground behind it. The
  // sizes are compared exactly, so each must read back as the float nearest to the written number.
  const std::vector<std::pair<std::string, float>> want = {
      {"gap", 2.9f}, {"ground", 6.0f}, {"ground", 6.0f}, {"spikes", 6.0f}, {"mover", 4.0f}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(d.theme, "orchard");

  // The record alone makes the very scene that was saved beside it.
  std::string base;
  // The base scene depends on the theme, so it is chosen from the record just read and not named
  // here.
  ASSERT_TRUE(sky::readWholeFile(sky::assetsRoot() + "/" + ed::baseSceneFor(d.theme), base));
  ed::BuiltLevel built;
  ASSERT_TRUE(ed::buildLevel(d, base, built, &err)) << err;
  const fs::path scene = levels / "Level_1.scene.json";
  // A comparison of the whole text, so building has to be repeatable: the same design and base
  // must give the same scene down to the order of its parts.
  EXPECT_EQ(built.sceneJson, readText(scene));

  // The saved scene loads through the game's own loader and the bot wins it.
  sky::registerEngineTypes();
  // The game process registered its types for itself only. This process has to do the same before
  // the bot can load the scene.
  skyhop::registerGameTypes();
  sky::BotRun bot;
  bot.scene = scene.string();
  // The scene is given as a path in the test's directory, not as the name of a shipped scene.
  bot.sceneIsFile = true;
  bot.rules = skyhop::botRules();
  bot.winScene = skyhop::scenes::kWinScene;
  bot.loseScene = skyhop::scenes::kLoseScene;
  bot.seconds = 120;
  // The cues the bot follows come from the plan built together with the scene, so both describe
  // the same pieces.
  ASSERT_TRUE(sky::parseBotPlan("plan", built.planJson, bot.cues, &err)) << err;
  const sky::BotResult r = sky::runLevelBot(bot);
  // If the bot does not win, the furthest x it reached shows where in the level it was stopped.
  EXPECT_EQ(r.outcome, sky::BotResult::Outcome::Won) << r.error << " x " << r.furthestX;
}

TEST(EditorFlow, PlayingAUserLevelNeverTouchesTheShippedProgressOrTheWallet) {
  skytest::SceneDir dir;
  const std::string db = (dir.path() / "progress.db").string();
  // Nearly all of these are set to something other than zero, so a reset shows up as clearly as a
  // coin added or a level unlocked.
  const std::map<std::string, int> seeded = {{skyhop::keys::kLevels, 4},          {skyhop::keys::kButton, 2},
                                             {skyhop::keys::kNextLevel, 2},       {skyhop::keys::kPrefCoin, 150},
                                             {skyhop::keys::kPrefMoney, 3},       {skyhop::keys::kEarnedCoin, 5},
                                             {skyhop::keys::kLosedEarnedCoin, 5}, {skyhop::keys::kSound, 0}};
  {
    // Opened in a block of its own, so this handle is gone before the game opens the same file.
    auto store = sky::engine::SqliteStore::open(db);
    for (const auto& [k, v] : seeded) store->setInt(k, v);
  }
  // Check the new level (the bot proves it), cut its time to the shortest
  // limit, play it from the editor to the finish, then again from My
  // levels, and lose it once by letting the time run out.
  std::string shorter;
  // More clicks than it takes to reach the shortest limit; the extra ones change nothing. The wait
  // of 10.5 seconds in the script relies on the limit being at its lowest.
  for (int i = 0; i < 25; ++i) shorter += "+1 click Canvas/TimeDown\n";
  // The first play starts in the editor and returns there, the other two start in My levels and
  // return to it. The direction is let go after each win, or it would still be held in the third
  // play, which must stand still until the time is up.
  const std::string script = dir.write("play.txt",
                                       "+1 click Canvas/Bar/New\n"
                                       "+1 click Canvas/Bar/Check\n" +
                                           shorter +
                                           "+2 click Canvas/Bar/Play\n"
                                           "+0.2s hold Horizontal 1\n"
                                           "+2 scene LevelEditor\n"
                                           "hold Horizontal 0\n"
                                           "+2 click Canvas/Bar/MyLevels\n"
                                           "scene MyLevels\n"
                                           "+2 click Canvas/List/Row1/Play\n"
                                           "+0.2s hold Horizontal 1\n"
                                           "+2 scene MyLevels\n"
                                           "hold Horizontal 0\n"
                                           "+2 click Canvas/List/Row1/Play\n"
                                           "+10.5s click Canvas/TimeOut/GiveUp\n"
                                           "+2 scene MyLevels\n"
                                           "+2 click Canvas/Back\n"
                                           "scene LevelSelection\n");
  // Reaching LevelSelection ends the run, and the 6000 frames are the upper bound. The trace
  // supplies the scene lines and the printed store the values compared below.
  const auto run = skytest::runGame("--headless --scene LevelEditor --store " + db + " --input " + script +
                                    " --frames 6000 --until-scene LevelSelection --trace --print-store");
  ASSERT_EQ(run.status, 0) << run.out;
  // Three plays of the level's file, each back where it began.
  EXPECT_EQ(run.out.find("scene WinScene"), std::string::npos) << run.out;
  // The play that is lost must go back to My levels too, without passing through the shipped lose
  // scene.
  EXPECT_EQ(run.out.find("scene LoseScene"), std::string::npos) << run.out;
  std::size_t plays = 0;
  // Moving one character on after each hit keeps the search from finding the same one again.
  for (std::size_t at = 0; (at = run.out.find("Level_1.scene.json -1", at)) != std::string::npos; ++at) ++plays;
  EXPECT_EQ(plays, 3u) << run.out;

  std::map<std::string, std::string> want;
  for (const auto& [k, v] : seeded) want[k] = std::to_string(v);
  // The maps must match as a whole, so a key the game added would fail the test just like a
  // changed value.
  EXPECT_EQ(storeLines(run.out), want) << run.out;

  ed::LevelDesign d;
  std::string err;
  ASSERT_TRUE(ed::fromJson("record", readText(dir.path() / "levels" / "Level_1.level.json"), d, &err)) << err;
  // The limit was cut after the check, so the proof holds only if the bot's time fits the shortest
  // limit as well.
  EXPECT_TRUE(d.proven());
  EXPECT_GT(d.bestTime, 0.0f);
  // The script just holds the direction, as a simple run of the level, so its best time should be
  // close to the bot's; one second is allowed for the difference.
  EXPECT_LE(d.bestTime, d.proof.seconds + 1.0f);
}
}  // namespace

namespace {

TEST(EditorFlow, RestartFromThePauseMenuPlaysTheLevelAgainAndTypingRenamesIt) {
  skytest::SceneDir dir;
  // Seven Backspaces clear the seven characters of "Level 1". The typed keys then make "hi 2",
  // whose files are named hi_2. Save is never clicked, so Play has to write the files itself.
  const std::string script = dir.write("restart.txt",
                                       "+1 click Canvas/Bar/New\n"
                                       "+1 click Canvas/Rename\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key Backspace\n"
                                       "+1 key H\n"
                                       "+1 key I\n"
                                       "+1 key Space\n"
                                       "+1 key 2\n"
                                       "+1 key Return\n"
                                       "+1 click Canvas/Bar/Play\n"
                                       "+0.5s click Canvas/PauseButton\n"
                                       "+2 click Canvas/Pause/Restart\n"
                                       "+0.5s click Canvas/PauseButton\n"
                                       "+2 click Canvas/Pause/MainMenu\n"
                                       "scene MainMenu\n");
  const auto run = skytest::runGame("--headless --scene LevelEditor --store " + (dir.path() / "progress.db").string() +
                                    " --input " + script + " --until-scene MainMenu --frames 2000 --trace");
  ASSERT_EQ(run.status, 0) << run.out;
  std::size_t plays = 0;
  for (std::size_t at = 0; (at = run.out.find("hi_2.scene.json -1", at)) != std::string::npos; ++at) ++plays;
  // One play from the editor and one from Restart.
  EXPECT_EQ(plays, 2u) << run.out;
  // The first and the last mention are at the same place, so the menu was not entered a second
  // time, as it would be if Restart went through it.
  EXPECT_EQ(run.out.find("scene MainMenu"), run.out.rfind("scene MainMenu")) << run.out;
  // The old name's files went with the rename.
  EXPECT_TRUE(fs::exists(dir.path() / "levels" / "hi_2.level.json"));
  EXPECT_FALSE(fs::exists(dir.path() / "levels" / "Level_1.level.json"));
}

// Every kind placed from the palette's pages by clicks, a sign typed, the
// checkpoints held to four, then Check and Save: the saved record holds
// them all, reads back to itself and the bot's proof with it.
TEST(EditorFlow, EveryPieceKindPlacedByClicksIsSavedCheckedAndReadBack) {
  skytest::SceneDir dir;
  // Button names of the palette's pages, in the order of the kinds.
  const std::vector<std::vector<std::string>> pages = {
      {"Ground", "Gap", "Step", "Mover", "Vanish", "Spikes", "Spinner", "Falling", "SpikeBed"},
      {"Stairs", "Lift", "Bridge", "Cascade", "Gauntlet", "Bounce", "Belt", "Launch", "Slide"},
      {"Crumble", "Collapse", "Patrol", "HighRoad", "Cellar", "Loft", "Checkpoint", "Door", "Switch"},
      {"Secret", "Vault"}};
  std::string s = "+1 click Canvas/Bar/New\n";  // a new level starts with ground
  // The page the palette is on at this point of the script. It has to follow the game's own page
  // click by click, since a button can be clicked only while its page is shown.
  std::size_t shown = 0;
  // Clicks More until the wanted page is up, then the button. More leads from the last page back
  // to the first: going from page index 2 to 0 takes a click on Palette3/More and one on
  // Palette4/More. The first page has no number in its name.
  auto place = [&](std::size_t page, const std::string& button) {
    for (; shown != page; shown = (shown + 1) % pages.size())
      s += "+1 click Canvas/Palette" + (shown == 0 ? std::string() : std::to_string(shown + 1)) + "/More\n";
    s += "+1 click Canvas/Palette" + (page == 0 ? std::string() : std::to_string(page + 1)) + "/" + button + "\n";
  };
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const std::string& b : pages[p]) {
      place(p, b);
      // Matches the button from the list, not the ground placed between pieces, so just one piece
      // gets a sign.
      if (b == "Ground") s += "+1 click Canvas/Edit/Sign\n+1 key G\n+1 key O\n+1 key Space\n+1 key 2\n+1 key Return\n";
      if (b == "Stairs") s += "+1 click Canvas/Edit/RiseDown\n+1 click Canvas/Edit/SizeUp\n";
      if (b == "Belt") s += "+1 click Canvas/Edit/SpeedDown\n";
      // Plain ground between pieces, as a designer leaves room to land.
      if (b != "Checkpoint") place(0, "Ground");
    }
  // A fifth checkpoint is refused, by the palette and by Copy.
  for (int i = 0; i < 4; ++i) place(2, "Checkpoint");
  // The last checkpoint is still selected when Copy is clicked, so copying it has to be refused as
  // well. Suggested comes after Check, and the proof must survive that click to be saved.
  s += "+1 click Canvas/Edit/Copy\n+1 click Canvas/Bar/Check\n+4 click Canvas/Suggested\n+1 click Canvas/Bar/Save\n";
  const std::string script = dir.write("every.txt", s);
  // The script's delays add up to 156, so Save falls well inside the 320 frames. Each kind added
  // to the pages makes the script longer and needs this looked at again.
  const auto run = skytest::runGame("--headless --scene LevelEditor --store " + (dir.path() / "progress.db").string() +
                                    " --input " + script + " --frames 320");
  ASSERT_EQ(run.status, 0) << run.out;

  ed::LevelDesign d;
  std::string err;
  const std::string text = readText(dir.path() / "levels" / "Level_1.level.json");
  ASSERT_TRUE(ed::fromJson("record", text, d, &err)) << err;
  std::vector<std::string> got, want = {"ground"};
  for (const auto& p : d.pieces) got.push_back(ed::kindName(p.kind));
  // This works only while kAllKinds and the pages list the kinds in the same order. The ground of
  // the new level comes first, then each kind with plain ground behind it, except the checkpoint,
  // which was placed without.
  for (ed::PieceKind k : ed::kAllKinds) {
    want.push_back(ed::kindName(k));
    if (k != ed::PieceKind::Checkpoint) want.push_back("ground");
  }
  // Of the four extra clicks three succeed, as one checkpoint was already there. The fourth click
  // and the copy leave nothing behind.
  want.insert(want.end(), 3, "checkpoint");
  EXPECT_EQ(got, want);
  // Stops the test if pieces are missing, since the comparison above would let it go on to read
  // past the end below.
  ASSERT_EQ(d.pieces.size(), want.size());
  // Up to the checkpoint, the kind at position n of the list sits at index 2n + 1. Ground is 0 and
  // lands at 1, stairs are 9 and land at 19, the belt is 15 and lands at 31.
  EXPECT_EQ(d.pieces[1].sign, "go 2");
  EXPECT_FLOAT_EQ(d.pieces[19].rise, 0.6f);  // the stairs: 0.8 down a step
  EXPECT_FLOAT_EQ(d.pieces[19].size, 3.0f);  // one step more
  // One step of 0.2 below the belt's default of 2.5.
  EXPECT_FLOAT_EQ(d.pieces[31].speed, 2.3f);
  EXPECT_TRUE(d.proven()) << text;
  // Writing the design that was read gives the saved file again, character for character, so the
  // reader dropped nothing from it.
  EXPECT_EQ(ed::toJson(d), text);
}

}  // namespace
