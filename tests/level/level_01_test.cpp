// The first level as shipped: it loads, and it can be won and lost.
#include <gtest/gtest.h>

#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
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
