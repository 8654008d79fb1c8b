// The level's effects follow the sound switch, read at every effect.
#include <gtest/gtest.h>

#include "game/level/game_manager.h"
#include "game/sound/sound_manager.h"
#include "game/state/keys.h"
#include "platform/sound.h"
#include "tests/level/level_rig.h"

namespace {

namespace keys = skyhop::keys;
using skyhop::SoundManager;

TEST(LevelSound, EffectsPlayOnlyWhileTheSwitchIsOnAndLayerOnOneSource) {
  leveltest::LevelRig rig(leveltest::fixture("player.json"));
  rig.open();
  rig.frame();
  auto* gm = skyhop::GameManager::instance.get();
  auto* sm = SoundManager::instance.get();
  auto* src = rig.get<sky::SoundSource>("Managers");
  ASSERT_TRUE(gm && sm && src);
  struct Step {
    int sound;  // -1: never written (a fresh install)
    int coinsAfter;
    int oneShotsAfter;
  };
  const Step steps[] = {{-1, 1, 0}, {0, 2, 0}, {1, 3, 1}, {1, 4, 2}, {0, 5, 2}, {2, 6, 2}, {1, 7, 3}};
  for (const Step& s : steps) {
    if (s.sound >= 0) rig.store.setInt(keys::kSound, s.sound);
    gm->earnCoin();
    EXPECT_EQ(gm->CointCount, s.coinsAfter);  // counted whatever the switch says
    EXPECT_EQ(src->oneShotCount(), s.oneShotsAfter) << "sound " << s.sound;
  }
  // Two stars in one frame: two coin effects layered on the same source.
  gm->earnCoin();
  EXPECT_EQ(src->oneShotCount(), 4);
  EXPECT_EQ(src->playCount(), 0);
  EXPECT_EQ(src->playLog().back().clip, "sounds/coin.wav");
  rig.store.setInt(keys::kSound, 0);
  sm->jumpVoice();
  rig.store.setInt(keys::kSound, 1);
  sm->jumpVoice();
  EXPECT_EQ(src->oneShotCount(), 5);
  EXPECT_EQ(src->playLog().back().clip, "sounds/jump.wav");
}

}  // namespace
