// The level HUD comes alive: the coin counter pops on each star and the
// timer turns red and pulses in its last five seconds, the same at any
// frame rate.
#include <gtest/gtest.h>

#include "game/level/game_manager.h"
#include "game/level/player_manager.h"
#include "platform/player_options.h"
#include "tests/level/level_rig.h"

namespace {

// The coin counter's scale `seconds` after a star, at `fps`.
float popAfter(float fps, float seconds, bool reducedMotion = false) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
  sky::PlayerOptions o = sky::playerSettings().options();
  o.reducedMotion = reducedMotion;
  sky::playerSettings().setOptions(o);
  rig.open();
  rig.frame();
  skyhop::GameManager::instance.get()->earnCoin();
  rig.frames(static_cast<int>(seconds * fps + 0.5f));
  return rig.find("Canvas/Coins")->localScale().x;
}

TEST(LevelHud, TheCoinCounterPopsOnAStarAndSettlesAtAnyFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    EXPECT_GT(popAfter(fps, 0.1f), 1.2f) << fps << " fps";
    EXPECT_FLOAT_EQ(popAfter(fps, 0.5f), 1.0f) << fps << " fps";
  }
  EXPECT_FLOAT_EQ(popAfter(60.0f, 0.1f, true), 1.0f) << "no pop with reduced motion";
}

TEST(LevelHud, TheTimerTurnsRedInItsLastFiveSecondsOnly) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  rig.open();
  rig.frame();
  auto* label = rig.get<sky::TextLabel>("Canvas/Timer");
  const sky::Color calm = label->color;
  auto* pm = rig.get<skyhop::PlayerManager>("Managers");
  struct Case {
    float left;
    bool red;
  } cases[] = {{12.0f, false}, {6.5f, false}, {4.5f, true}, {1.2f, true}, {20.0f, false}};
  for (const Case& c : cases) {
    pm->timer = c.left;
    rig.frames(2);
    EXPECT_EQ(label->color.g < 0.5f, c.red) << "at " << c.left << " s, shown '" << label->text << "'";
  }
  EXPECT_EQ(label->color.g, calm.g) << "back to its own colour with time added";

  // With reduced motion the warning colour stays and the pulse goes.
  sky::PlayerOptions o = sky::playerSettings().options();
  o.reducedMotion = true;
  sky::playerSettings().setOptions(o);
  const float still = rig.find("Canvas/Timer")->localScale().x;
  pm->timer = 3.5f;
  for (int i = 0; i < 20; ++i) {
    rig.frames(2);
    EXPECT_LT(label->color.g, 0.5f);
    EXPECT_FLOAT_EQ(rig.find("Canvas/Timer")->localScale().x, still);
  }
}

}  // namespace
