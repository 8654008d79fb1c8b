// The built game, run headless from its own roster: a player's session in the
// menus ends with the progress the store prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "engine/scene/assets.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

// Plays one shopping session through three menus in a single process, then checks the totals in
// the printed store. A click that misses its button shifts at least one of the five expected
// values.
TEST(MenusBinary, ShopSkinAndSkipSessionPrintsItsProgress) {
  skytest::SceneDir dir;
  // A scene line holds the script until that scene is up, and each +N counts frames from the step
  // before it, so the clicks don't depend on how long a scene change takes.
  const std::string script = dir.write("session.in",
                                       "scene MainMenu\n"
                                       "+2 click Canvas/Shop\n"
                                       "+1 click Canvas/SalePanel/GetMoney\n"
                                       "+1 click Canvas/SalePanel/Pack800\n"
                                       "+1 click Canvas/SalePanel/Pack70\n"
                                       "+1 click Canvas/SalePanel/Close\n"
                                       "+1 click Canvas/Play\n"
                                       "scene SelectionMenu\n"
                                       "+2 click Canvas/Next\n"
                                       "+1 click Canvas/Buy1\n"
                                       "+2 click Canvas/Button0/Play\n"
                                       "scene LevelSelection\n"
                                       "+2 click Canvas/Skip\n"
                                       "+3 scene LevelSelection\n");
  const skytest::GameRun r = skytest::runGame("--headless --seed 3 --store " + (dir.path() / "p.db").string() +
                                              " --input " + script + " --print-store");
  // The sums behind the expected lines: 1000 - 800 - 70 leaves 130 money, and 1500 + 120 - 500 -
  // 70 leaves 1050 coins.
  const std::string& out = r.out;
  ASSERT_EQ(r.status, 0) << out;
  // 1000 money: 800 for 1500 coins, 70 for 120; the hoodie for 500, a skip for 70.
  for (const char* line :
       {"prefMoney=130\n", "prefCoin=1050\n", "PlayerHodie=1\n", "PlayerSelection=1\n", "Levels=2\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// A player who wins level 1 and goes back to the main menu finds level 2
// open in the grid: the win opened it, not the next-level button.
TEST(MenusBinary, AWinLeftByTheMainMenuButtonKeepsTheNextLevelOpen) {
  skytest::SceneDir dir;
  std::string solution;
  // The solution is itself an input script, so it must be read in full before the session is
  // built; without it the runner would never reach the win scene.
  ASSERT_TRUE(sky::readWholeFile(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt", solution));
  // The solution is joined directly to the next scene line, so its file has to end with a newline.
  // The route leaves the win scene by its main menu button and enters level 2 from the grid, which
  // works only if the win itself opened that level.
  const std::string script = dir.write("win.in", "scene Level01\n" + solution +
                                                     "scene WinScene\n"
                                                     "+60 click Canvas/MainMenu\n"
                                                     "scene MainMenu\n"
                                                     "+5 click Canvas/Play\n"
                                                     "scene SelectionMenu\n"
                                                     "+5 click Canvas/Button0/Play\n"
                                                     "scene LevelSelection\n"
                                                     "+5 click Canvas/Pager/Content/Page1/Level02\n"
                                                     "+5 scene Level02\n");
  // The run ends as soon as Level02 loads; the 6000 frames bound it if the grid button stays
  // locked. The trace is needed for the scene lines looked up below.
  const skytest::GameRun r =
      skytest::runGame("--headless --trace --scene Level01 --frames 6000 --until-scene Level02 --store " +
                       (dir.path() / "p.db").string() + " --input " + script + " --print-store");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("scene MainMenu "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene Level02 2 "), std::string::npos) << r.out;
  // NextLevel holds the level just won, so it is still 1 while level 2 is being played from the
  // grid.
  EXPECT_NE(r.out.find("NextLevel=1\n"), std::string::npos) << r.out;
}

}  // namespace
