// The level as a whole: the timer, the time-out countdown, win and loss, the
// skin table and the store writes of each outcome.
#include <gtest/gtest.h>

#include <functional>

#include "game/level/game_manager.h"
#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "tests/level/level_rig.h"
#include "tests/support/player_made_level.h"

namespace {

using skyhop::PlayerManager;
namespace keys = skyhop::keys;

// Each test gets a fresh fixture, and building its rig clears the class-wide flags. The level is
// not opened here, so a test can still plant store values or flags for the start hook to meet.
class LevelOutcome : public ::testing::Test {
 protected:
  LevelOutcome() : rig(leveltest::fixture("outcome.json")) {}
  // Looked up anew on each call and valid only while the level is open: the result scenes are
  // empty, so there it would record a failure and return null.
  PlayerManager* pm() { return rig.get<PlayerManager>("Managers"); }
  std::string label(const std::string& path) { return rig.get<sky::TextLabel>(path)->text; }
  bool timeOutShown() { return rig.find("Canvas/TimeOut")->activeSelf(); }
  // Runs frames until `done` holds; returns the frame count then (or -1).
  std::int64_t runUntil(const std::function<bool()>& done, int limit = 2000) {
    // A frame always runs before the test of `done`, so a condition that already holds still costs
    // one frame.
    for (int i = 0; i < limit; ++i) {
      rig.frame();
      if (done()) return rig.frameCount();
    }
    return -1;
  }
  leveltest::LevelRig rig;
};

TEST(LevelTimerLabel, ShowsTheTimeLeftTruncated) {
  struct Case {
    float timer;
    int frames;
    const char* shown;
  };
  // Frames last 1/60 s. After 90 of them 60 s has become 58.5, shown as 58; after 100 of them 2 s
  // has become about 0.33, shown as 0.
  const Case cases[] = {
      {60.0f, 1, "59"},  // lowered before it is shown
      {60.0f, 90, "58"},
      {2.0f, 100, "0"},  // under a second left
      {0.9f, 1, "0"},
  };
  for (const Case& c : cases) {
    leveltest::LevelRig r(leveltest::fixture("outcome.json"));
    r.open();
    r.get<PlayerManager>("Managers")->timer = c.timer;
    r.frames(c.frames);
    EXPECT_EQ(r.get<sky::TextLabel>("Canvas/Timer")->text, c.shown) << c.timer << " after " << c.frames;
    EXPECT_FALSE(r.find("Canvas/TimeOut")->activeSelf());
  }
}

TEST_F(LevelOutcome, TimerAtZeroEntersTheTimeOutOnTheFirstFrame) {
  rig.open();
  pm()->timer = 0.0f;
  rig.frame();
  EXPECT_TRUE(timeOutShown());
  // The countdown starts at 6 s and is lowered before it is shown, so the first frame gives about
  // 5.98, cut to 5.
  EXPECT_EQ(label("Canvas/TimeOut/Count"), "5");
  EXPECT_EQ(label("Canvas/Timer"), "60");  // the running display is not touched
}

TEST_F(LevelOutcome, TimeOutCountdownEndsTheLevelAndLoseSceneOpensTwoSecondsLater) {
  rig.open();
  pm()->timer = 0.0f;
  rig.frame();
  // These are planted after the first frame because the start hook clears both keys.
  rig.store.setInt(keys::kEarnedCoin, 4);
  rig.store.setInt(keys::kLosedEarnedCoin, 4);
  const auto hidden = runUntil([&] { return !timeOutShown(); });
  // About six seconds of 1/60 s frames after the time ran out.
  EXPECT_NEAR(static_cast<double>(hidden), 360.0, 1.0);
  EXPECT_TRUE(PlayerManager::gameOver);
  EXPECT_EQ(label("Canvas/Timer"), "0");
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 4);  // the loss is handled on the next frame
  rig.frame();
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 4);
  // The manager switches itself off once it has dealt with the loss.
  EXPECT_FALSE(pm()->enabled());
  const std::int64_t lossFrame = rig.frameCount();
  // The delay is two seconds, 120 frames, so after 118 the level must still be open. The short
  // search that follows returns -1 if the scene never changes, which fails the comparison too.
  rig.frames(118);
  EXPECT_EQ(rig.sceneName(), "Level01");
  const auto opened = runUntil([&] { return rig.sceneName() == "LoseScene"; }, 10);
  EXPECT_NEAR(static_cast<double>(opened - lossFrame), 120.0, 1.0);
}

TEST_F(LevelOutcome, CountdownLabelRunsDownFromFive) {
  rig.open();
  pm()->timer = 0.0f;
  std::vector<std::string> seen;
  // 355 frames are about 5.92 s of the 6 s countdown, enough to reach the label 0 while the panel
  // is still up.
  for (int i = 0; i < 355; ++i) {
    rig.frame();
    const std::string s = label("Canvas/TimeOut/Count");
    // Only changes are recorded, so a number that came back or was skipped would alter the list.
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
}

TEST_F(LevelOutcome, AddTimeDuringTheCountdownResumesPlayAndKeepsWhatIsLeftOfIt) {
  rig.open();
  pm()->timer = 0.0f;
  rig.frames(150);  // 2.5 s into the time-out
  ASSERT_TRUE(timeOutShown());
  // The checks right after this call run before any frame, so the call itself must hide the panel
  // and set the timer.
  pm()->addTime();
  EXPECT_FALSE(timeOutShown());
  EXPECT_NEAR(pm()->timer, 30.0f, 1e-4f);
  // 2.5 s of the 6 s are spent, and the added time does not refill them.
  EXPECT_NEAR(pm()->timeoutCountDown, 3.5f, 1e-3f);
  rig.frame();
  EXPECT_FALSE(timeOutShown());
  EXPECT_EQ(label("Canvas/Timer"), "29");
  // Running out again continues the countdown from about 3.5 s, not 6.
  pm()->timer = 0.0f;
  rig.frame();
  EXPECT_TRUE(timeOutShown());
  EXPECT_EQ(label("Canvas/TimeOut/Count"), "3");
  EXPECT_FALSE(PlayerManager::gameOver);
}

TEST_F(LevelOutcome, AddTimeAfterTheCountdownEndedDoesNotSaveTheLevel) {
  rig.open();
  pm()->timer = 0.0f;
  // The search returns -1 when it gives up, so a positive result means that the countdown really
  // ended.
  ASSERT_GT(runUntil([] { return PlayerManager::gameOver; }), 0);
  pm()->addTime();
  EXPECT_GT(pm()->timer, 29.0f);
  // 200 frames cover the 120-frame wait before the lose scene with room to spare.
  EXPECT_GT(runUntil([&] { return rig.sceneName() == "LoseScene"; }, 200), 0);
}

TEST_F(LevelOutcome, WinStoresTheLevelAndClearsTheLostCoins) {
  rig.open();
  // The start hook has to run before stars are earned, since it clears both star keys and would
  // wipe them.
  rig.frame();
  auto* gm = rig.get<skyhop::GameManager>("Managers");
  for (int i = 0; i < 3; ++i) gm->earnCoin();
  PlayerManager::winLevel = true;
  rig.frame();
  // Unlike a loss, a win changes the scene within the same frame, so the level's objects must not
  // be used from here on.
  EXPECT_EQ(rig.sceneName(), "WinScene");
  EXPECT_EQ(rig.stored(keys::kNextLevel), 1);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 3);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  // The flags outlive the level until the next one starts.
  EXPECT_TRUE(PlayerManager::winLevel);
}

// A win opens the next level at once, so leaving the win scene by any button
// keeps it open; a higher counter stays.
TEST(LevelWin, OpensTheNextLevelWithoutLoweringTheHighestReached) {
  const struct { int before, after; } cases[] = {{-99, 2}, {0, 2}, {1, 2}, {2, 2}, {9, 9}, {-5, 2}};
  for (const auto& c : cases) {
    leveltest::LevelRig r(leveltest::fixture("outcome.json"));
    if (c.before != -99) r.store.setInt(keys::kLevels, c.before);
    r.open();
    r.frame();
    PlayerManager::winLevel = true;
    r.frame();
    EXPECT_EQ(r.sceneName(), "WinScene");
    EXPECT_EQ(r.stored(keys::kLevels), c.after) << "Levels before " << c.before;
  }
}

TEST_F(LevelOutcome, LossByTheBoundControlKeepsTheLostCoinsForTheLoseScene) {
  rig.open();
  rig.frame();
  auto* gm = rig.get<skyhop::GameManager>("Managers");
  for (int i = 0; i < 3; ++i) gm->earnCoin();
  pm()->gameOverBtn();
  rig.frame();
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 3);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 0);
  // 100 frames fall short of the 120-frame wait; the 30 allowed below carry it past the end.
  rig.frames(100);
  EXPECT_EQ(rig.sceneName(), "Level01");  // the level stays on screen during the wait
  EXPECT_GT(runUntil([&] { return rig.sceneName() == "LoseScene"; }, 30), 0);
}

TEST_F(LevelOutcome, BothFlagsInOneFrameRunTheLossThenTheWin) {
  rig.open();
  rig.frame();
  rig.get<skyhop::GameManager>("Managers")->earnCoin();
  PlayerManager::gameOver = true;
  PlayerManager::winLevel = true;
  rig.frame();
  // The loss empties the earned key and the win empties the lost one, so the single star ends up
  // in neither.
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kNextLevel), 1);
  EXPECT_EQ(rig.sceneName(), "WinScene");
  rig.frames(200);  // the lose routine ended with the level
  EXPECT_EQ(rig.sceneName(), "WinScene");
}

TEST_F(LevelOutcome, WinRaisedAfterTheLossIsIgnored) {
  rig.open();
  rig.frame();
  PlayerManager::gameOver = true;
  // This frame handles the loss and disables the manager, so the win flag raised next is not acted
  // on.
  rig.frame();
  PlayerManager::winLevel = true;
  rig.frames(30);
  EXPECT_EQ(rig.sceneName(), "Level01");
  EXPECT_EQ(rig.stored(keys::kNextLevel), 0);
  EXPECT_GT(runUntil([&] { return rig.sceneName() == "LoseScene"; }, 200), 0);
}

TEST_F(LevelOutcome, StartClearsTheFlagsAndBothStarKeys) {
  // The flags are set after the rig's constructor has cleared them and before the level opens, so
  // only the start hook can reset them. Left standing, the win flag would open the win scene.
  PlayerManager::gameOver = true;
  PlayerManager::winLevel = true;
  rig.store.setInt(keys::kEarnedCoin, 7);
  rig.store.setInt(keys::kLosedEarnedCoin, 5);
  rig.open();
  rig.frame();
  EXPECT_FALSE(PlayerManager::gameOver);
  EXPECT_FALSE(PlayerManager::winLevel);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  EXPECT_EQ(rig.sceneName(), "Level01");
  // A win without a star now pays nothing.
  PlayerManager::winLevel = true;
  rig.frame();
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 0);
}

TEST_F(LevelOutcome, PauseHoldsTheTimerTheCountdownAndTheLoseDelay) {
  rig.open();
  rig.frame();
  const float before = pm()->timer;
  sky::gameClock().setTimeScale(0.0f);
  rig.frames(100);
  EXPECT_EQ(pm()->timer, before);
  pm()->timer = 0.0f;
  rig.frames(100);
  // Exact equality is meant: scaled time does not advance in a pause, so the countdown has not
  // lost even one frame.
  EXPECT_EQ(pm()->timeoutCountDown, 6.0f);
  pm()->gameOverBtn();
  // 300 frames would be five seconds of play, well beyond the two-second wait, so a delay that
  // ignored the pause would show here.
  rig.frames(300);
  EXPECT_EQ(rig.sceneName(), "Level01");
  sky::gameClock().setTimeScale(1.0f);
  EXPECT_GT(runUntil([&] { return rig.sceneName() == "LoseScene"; }, 130), 0);
}

// The level plays the chosen skin only once it is bought; an unbought
// choice plays the best owned skin below it and stays stored.
TEST(LevelSkins, SelectionShowsItsModelWhenOwnedAndLeavesOthersAlone) {
  struct Case {
    int selection;  // -99: key never written
    bool hoodie, police;
    int played;  // the skin shown; -1 the scene's own
  };
  const Case cases[] = {
      {-99, false, false, 0}, {0, true, true, 0},   {1, true, false, 1}, {1, false, true, 0},  {2, false, true, 2},
      {2, true, false, 1},    {2, false, false, 0}, {3, true, true, -1}, {-1, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selection " + std::to_string(c.selection) + " hoodie " + std::to_string(c.hoodie) + " police " +
                 std::to_string(c.police));
    leveltest::LevelRig r(leveltest::fixture("outcome.json"));
    if (c.selection != -99) r.store.setInt(keys::kPlayerSelection, c.selection);
    if (c.hoodie) r.store.setInt(keys::kPlayerHodie, 1);
    if (c.police) r.store.setInt(keys::kPlayerPolice, 1);
    r.open();
    r.frame();
    const int shown = c.played < 0 ? 0 : c.played;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.find("Player/Skin" + std::to_string(k))->activeSelf(), k == shown) << k;
    if (c.selection != -99) {
      EXPECT_EQ(r.stored(keys::kPlayerSelection), c.selection);
    }
  }
}

TEST(LevelSkins, ASkinListTooShortForTheSelectionKeepsTheScenesModel) {
  leveltest::LevelRig r(leveltest::fixture("outcome.json"));
  r.store.setInt(keys::kPlayerSelection, 2);
  r.store.setInt(keys::kPlayerPolice, 1);
  r.open();
  r.get<PlayerManager>("Managers")->PlayerSkin.resize(2);
  r.frame();
  EXPECT_TRUE(r.find("Player/Skin0")->activeSelf());
  EXPECT_FALSE(r.find("Player/Skin1")->activeSelf());
  EXPECT_FALSE(r.find("Player/Skin2")->activeSelf());
}

}  // namespace

namespace {

// Every way into a level with an unbought skin chosen plays the base skin at
// its speed and keeps the choice: the grid, the win scene's next level, the
// lose scene's retry, the pause menu's restart and a player-made level.
TEST(LevelSkins, EveryRouteIntoALevelPlaysAnOwnedSkin) {
  const struct {
    const char* route;
    int from;  // build index the run starts on; -1 a player-made level
    const char* script;
  } routes[] = {
      {"grid", 5, "+2 click Canvas/Pager/Content/Page1/Level01\n"},
      {"win scene", 2, "+2 click Canvas/Next\n"},
      {"lose scene", 3, "+2 click Canvas/Retry\n"},
      {"pause restart", 1, "+2 click Canvas/PauseButton\n+2 click Canvas/Pause/Restart\n"},
      {"player-made level", -1, ""},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"),
                            {{"WinScene", leveltest::sceneAsset("win_scene.json")},
                             {"LoseScene", leveltest::sceneAsset("lose_scene.json")},
                             {"LevelSelection", leveltest::sceneAsset("level_selection.json")}});
    rig.store.setInt(keys::kPlayerSelection, 1);
    rig.store.setInt(keys::kButton, r.from == 2 ? 0 : 1);  // next level opens Button + 1
    rig.store.setInt(keys::kLevels, 3);
    rig.script(r.script);
    if (r.from < 0) {
      std::vector<sky::LoadError> errors;
      ASSERT_TRUE(rig.rt->scenes().openFile(skytest::playerMadeLevel(rig.dir), errors)) << skytest::errorsText(errors);
    } else {
      rig.open(r.from);
    }
    bool marked = false;
    for (int i = 0; i < 30; ++i) {
      rig.frame();
      // Before the restart: the reload must set the speed again.
      if (r.from == 1 && !marked) rig.get<skyhop::PlayerController>("Player")->speed = 99.0f;
      marked = true;
    }
    ASSERT_NE(rig.find("Player/Model/Body/Base"), nullptr) << rig.sceneName();
    EXPECT_TRUE(rig.find("Player/Model/Body/Base")->activeSelf());
    EXPECT_FALSE(rig.find("Player/Model/Body/Hoodie")->activeSelf());
    EXPECT_EQ(rig.get<skyhop::PlayerController>("Player")->speed, PlayerManager::kSkinSpeed[0]);
    EXPECT_EQ(rig.stored(keys::kPlayerSelection), 1);
  }
}

}  // namespace
