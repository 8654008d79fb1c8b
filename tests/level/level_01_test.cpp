// The first level as shipped: it loads, and it can be won and lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "engine/scene/assets.h"
#include "tests/level/level_rig.h"

namespace {

namespace keys = skyhop::keys;
using skyhop::PlayerManager;

TEST(LevelFirst, LoadsAndStarts) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  rig.open();
  rig.frames(30);
  EXPECT_EQ(rig.stored(keys::kButton), 1);
  EXPECT_EQ(rig.stored(keys::kLevels), 1);
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Timer")->text, "89");
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Coins")->text, "Coins : 0");
  EXPECT_NEAR(rig.find("Player")->position().y, 0.0f, 0.1f);  // standing on the ground
}

}  // namespace

namespace {

std::string readFile(const std::string& path) {
  std::string text;
  EXPECT_TRUE(sky::readWholeFile(path, text)) << path;
  return text;
}

TEST(LevelFirst, ScriptedRunCollectsEveryStarAndWins) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  rig.script(readFile(leveltest::fixture("level_01_win.input")));
  rig.open();
  sky::Ref<sky::SceneObject> player = rig.find("Player");
  bool carried = false, hopped = false;
  for (int i = 0; i < 1500 && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    if (auto* p = player.get()) {
      carried = carried || (p->parent() && p->parent()->name() == "MovingPlatform");
      hopped = hopped || p->position().y > 1.0f;
    }
  }
  EXPECT_EQ(rig.sceneName(), "WinScene");
  EXPECT_TRUE(carried);
  EXPECT_TRUE(hopped);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 10);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 1);
  EXPECT_EQ(rig.stored(keys::kButton), 1);
}

TEST(LevelFirst, RunningBlindCostsHeartsAndLosesTheLevel) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  rig.script("hold Horizontal 1\n");
  rig.open();
  int heartsLeftSeen = 3;
  for (int i = 0; i < 3000 && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    if (rig.sceneName() != "Level01") break;
    int shown = 0;
    for (const char* h : {"Canvas/Hearts/H1", "Canvas/Hearts/H2", "Canvas/Hearts/H3"}) shown += rig.find(h)->activeSelf();
    heartsLeftSeen = std::min(heartsLeftSeen, shown);
  }
  EXPECT_EQ(rig.sceneName(), "LoseScene");
  EXPECT_TRUE(PlayerManager::gameOver);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_GT(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 0);
  EXPECT_EQ(heartsLeftSeen, 0);  // lost by falling, not by the clock
}

}  // namespace
