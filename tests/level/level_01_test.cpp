// Whole levels: the first shipped level starts as a level must, and the
// showcase level (every prop in one scene) is won by a recorded run and
// lost by running blind.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/assets.h"
#include "engine/core/virtual_input.h"
#include "game/level/controls_hint.h"
#include "game/level/game_manager.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "tests/level/level_rig.h"

namespace {

namespace keys = skyhop::keys;
using skyhop::PlayerManager;

// Plays whole levels headlessly through LevelRig and checks the scene reached, the labels and the
// stored keys. Seeds and scripts go in before the level opens, since start hooks and input act
// only as frames run. The showcase tests step until Level01 is no longer the current scene and
// judge the run partly by what they gathered on the way, because the result scenes here are empty
// placeholders.
std::string readLevelFile(const std::string& path) {
  std::string text;
  EXPECT_TRUE(sky::readWholeFile(path, text)) << path;
  return text;
}

TEST(LevelFirst, StartsRecordedWithClearedStarsAndItsTimerRunning) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"));
  // Not zero, so the 0 expected below proves a clear and not just an unwritten key.
  rig.store.setInt(keys::kEarnedCoin, 9);
  // Above this level's index of 1, so a start that overwrote the record would show as 1.
  rig.store.setInt(keys::kLevels, 4);
  rig.open();
  rig.frames(30);
  EXPECT_EQ(rig.stored(keys::kButton), 1);
  EXPECT_EQ(rig.stored(keys::kLevels), 4);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  auto* pm = PlayerManager::instance.get();
  ASSERT_NE(pm, nullptr);
  EXPECT_GT(pm->timer, 0.0f);
  EXPECT_EQ(pm->TimerText->text, sky::timeText(pm->timer));
  EXPECT_EQ(skyhop::GameManager::instance->CoinsText->text, "Coins : 0");
  EXPECT_NEAR(rig.find("Player")->position().y, rig.find("Start")->position().y, 0.1f);  // standing on the ground
}

TEST(LevelShowcase, ScriptedRunRidesThePlatformCollectsEveryStarAndWins) {
  leveltest::LevelRig rig(leveltest::fixture("showcase_level.json"));
  rig.script(readLevelFile(leveltest::fixture("showcase_win.input")));
  rig.open();
  sky::Ref<sky::SceneObject> player = rig.find("Player");
  bool carried = false, hopped = false, blockFell = false, floorGone = false;
  // The cap of 1500 frames is 25 s at the rig's 60 fps; a stuck run then fails on the scene name
  // instead of looping forever.
  for (int i = 0; i < 1500 && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    // The frame may have switched scenes, and the lookups below would then return null and be
    // dereferenced.
    if (rig.sceneName() != "Level01") break;
    if (auto* p = player.get()) {
      // Riding shows as the platform being the player's parent; the flag latches because that
      // lasts only part of the run.
      carried = carried || (p->parent() && p->parent()->name() == "MovingPlatform");
      hopped = hopped || p->position().y > 1.0f;
    }
    blockFell = blockFell || rig.find("Level/FallingBlock")->position().y < 1.0f;
    floorGone = floorGone || !rig.find("Level/VanishingFloor");
  }
  EXPECT_EQ(rig.sceneName(), "WinScene");
  EXPECT_TRUE(carried);
  EXPECT_TRUE(hopped);
  EXPECT_TRUE(blockFell);
  EXPECT_TRUE(floorGone);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 10);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 1);
  EXPECT_EQ(rig.stored(keys::kButton), 1);
}

TEST(LevelShowcase, RunningBlindCostsEveryHeartAndLosesTheLevel) {
  leveltest::LevelRig rig(leveltest::fixture("showcase_level.json"));
  rig.script("hold Horizontal 1\n");
  rig.open();
  int heartsLeftSeen = 3;
  for (int i = 0; i < 3000 && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    if (rig.sceneName() != "Level01") break;
    // Each active heart adds 1, and the minimum over all frames is kept.
    int shown = 0;
    for (const char* h : {"Canvas/Hearts/H1", "Canvas/Hearts/H2", "Canvas/Hearts/H3"})
      shown += rig.find(h)->activeSelf();
    heartsLeftSeen = std::min(heartsLeftSeen, shown);
  }
  EXPECT_EQ(rig.sceneName(), "LoseScene");
  EXPECT_TRUE(PlayerManager::gameOver);
  // Hearts are sampled only while Level01 is open, so the last one must go out before the scene
  // changes.
  EXPECT_EQ(heartsLeftSeen, 0);  // lost by falling, not by the clock
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_GT(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 0);
}

// The first level shows the controls of the device in use for its first
// seconds of play, whatever the frame rate; a pause keeps it up.
TEST(LevelFirst, ShowsTheControlsOfTheDeviceInUseForItsFirstSeconds) {
  using skyhop::ControlsHint;
  using Device = sky::VirtualInput::Device;
  // Two rates tell a limit in seconds from one in frames: 7.5 s is 225 frames at 30 fps but 1800
  // at 240.
  for (float fps : {30.0f, 240.0f}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
    // The input instance is shared between rigs, so the device is reset here and again at the end.
    sky::VirtualInput::instance().noteDevice(Device::kNone);
    rig.open();
    rig.frame();
    const char* path = "Canvas/ControlsHint/Text";
    EXPECT_TRUE(rig.find("Canvas/ControlsHint")->activeInHierarchy());
    EXPECT_EQ(rig.get<sky::TextLabel>(path)->text, ControlsHint::kKeyboardText);
    // Keyboard comes last, so its text has to replace the touch text and can't pass as the initial
    // one.
    const std::pair<Device, const char*> devices[] = {{Device::kGamepad, ControlsHint::kGamepadText},
                                                      {Device::kTouch, ControlsHint::kTouchText},
                                                      {Device::kKeyboard, ControlsHint::kKeyboardText}};
    for (const auto& [device, text] : devices) {
      sky::VirtualInput::instance().noteDevice(device);
      rig.frame();
      EXPECT_EQ(rig.get<sky::TextLabel>(path)->text, text);
    }
    sky::gameClock().setTimeScale(0.0f);  // paused: the hint waits
    rig.frames(static_cast<int>(20 * fps));
    EXPECT_TRUE(rig.find("Canvas/ControlsHint")->activeInHierarchy());
    sky::gameClock().setTimeScale(1.0f);
    // With the four frames played before the pause, this reaches about 7.6 s at 30 fps; the next
    // 0.6 s must carry play past the hint's end.
    rig.frames(static_cast<int>(7.5f * fps));
    EXPECT_TRUE(rig.find("Canvas/ControlsHint")->activeInHierarchy());
    rig.frames(static_cast<int>(0.6f * fps));
    EXPECT_FALSE(rig.find("Canvas/ControlsHint")->activeInHierarchy());
    sky::VirtualInput::instance().noteDevice(Device::kNone);
  }
}

}  // namespace
