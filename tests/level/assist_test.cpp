// The assists on real levels at several frame rates: infinite hearts bring
// the runner back to its checkpoint with every heart kept, the game speed
// slows the level's clock and the runner alike, and an assisted win of the
// game itself is kept as no best time or ghost and is never queued online.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/level/assist.h"
#include "game/level/player_manager.h"
#include "platform/player_options.h"
#include "tests/level/level_rig.h"
#include "tests/support/run_game.h"

namespace {

constexpr float kRates[] = {30.0f, 60.0f, 144.0f};

void setOptions(bool infiniteHearts, int gameSpeed) {
  sky::PlayerOptions o = sky::playerSettings().options();
  o.infiniteHearts = infiniteHearts;
  o.gameSpeed = gameSpeed;
  sky::playerSettings().setOptions(o);
}

struct Falls {
  int respawns = 0;  // times the runner was put back
  int heartsShown = 0;
  bool gameOver = false;
  std::string scene;
  bool assisted = false;
};

// Runs right from the start without jumping, into the first gap, again and
// again, for `seconds` of the level's time.
Falls runIntoTheGap(float fps, bool infiniteHearts, float seconds) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
  setOptions(infiniteHearts, 100);
  rig.script("hold Horizontal 1\n");
  rig.open();
  Falls f;
  float lastX = rig.find("Player")->position().x;
  const int n = static_cast<int>(seconds * fps);
  for (int i = 0; i < n && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    if (rig.sceneName() != "Level01") break;
    const float x = rig.find("Player")->position().x;
    if (x < lastX - 2.0f) ++f.respawns;
    lastX = x;
    f.gameOver = f.gameOver || skyhop::PlayerManager::gameOver;
  }
  f.scene = rig.sceneName();
  if (f.scene == "Level01")
    for (const char* h : {"Canvas/Hearts/H1", "Canvas/Hearts/H2", "Canvas/Hearts/H3"})
      f.heartsShown += rig.find(h)->activeInHierarchy() ? 1 : 0;
  f.assisted = skyhop::assist::runAssisted();
  setOptions(false, 100);
  return f;
}

TEST(Assists, InfiniteHeartsKeepEveryHeartThroughRepeatedFalls) {
  for (const float fps : kRates) {
    const Falls plain = runIntoTheGap(fps, false, 30.0f);
    EXPECT_TRUE(plain.gameOver || plain.scene != "Level01") << fps << " fps: three falls end a plain run";
    EXPECT_FALSE(plain.assisted) << fps;

    const Falls assisted = runIntoTheGap(fps, true, 30.0f);
    EXPECT_EQ(assisted.scene, "Level01") << fps;
    EXPECT_FALSE(assisted.gameOver) << fps;
    EXPECT_GE(assisted.respawns, 4) << fps << " fps: more falls than there are hearts";
    EXPECT_EQ(assisted.heartsShown, 3) << fps;
    EXPECT_TRUE(assisted.assisted) << fps;
  }
}

struct Pace {
  float timerUsed = 0.0f;  // of the level's clock, over half a real second
  float ran = 0.0f;  // how far the runner got meanwhile
  bool assisted = false;
};

// Half a second standing, then half a second running right.
Pace halfARealSecond(float fps, int gameSpeed) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
  setOptions(false, gameSpeed);
  rig.script("+0.5s hold Horizontal 1\n");
  rig.open();
  rig.frames(static_cast<int>(0.5f * fps));
  const float x0 = rig.find("Player")->position().x;
  const float t0 = skyhop::PlayerManager::instance->timer;
  rig.frames(static_cast<int>(0.5f * fps));
  Pace p;
  p.ran = rig.find("Player")->position().x - x0;
  p.timerUsed = t0 - skyhop::PlayerManager::instance->timer;
  p.assisted = skyhop::assist::runAssisted();
  setOptions(false, 100);
  return p;
}

TEST(Assists, GameSpeedSlowsTheClockAndTheRunnerAtEveryFrameRate) {
  for (const float fps : kRates) {
    const Pace full = halfARealSecond(fps, 100);
    EXPECT_NEAR(full.timerUsed, 0.5f, 0.01f) << fps;
    EXPECT_NEAR(full.ran, halfARealSecond(60.0f, 100).ran, 0.01f) << fps << " fps runs as far as 60 fps";
    for (const int speed : {50, 80}) {
      const Pace slow = halfARealSecond(fps, speed);
      const float k = static_cast<float>(speed) / 100.0f;
      EXPECT_NEAR(slow.timerUsed, full.timerUsed * k, 0.02f) << fps << " fps at " << speed << " %";
      EXPECT_NEAR(slow.ran, full.ran * k, 0.05f * full.ran) << fps << " fps at " << speed << " %";
      EXPECT_TRUE(slow.assisted);
    }
    EXPECT_FALSE(full.assisted);
  }
}

// The game binary wins level 3 from its solution with the online board on
// (its server out of reach, so a queued run stays on disk): an assisted win
// still counts as a win, but leaves no best time, no ghost and no queued run.
TEST(Assists, AnAssistedWinIsNeitherKeptNorQueuedOnline) {
  namespace fs = std::filesystem;
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {R"(, "player": {"infiniteHearts": true})", true}, {R"(, "player": {"extraTime": true})", true}};
  for (const auto& [player, assisted] : cases) {
    SCOPED_TRACE(player);
    skytest::SceneDir dir;
    const std::string settings = dir.write(
        "s.json", std::string(R"({"online": {"enabled": true, "server": "http://127.0.0.1:9", "name": "Tester"})") +
                      player + "}");
    const skytest::GameRun r = skytest::runGame(
        "--headless --settings " + settings + " --store " + (dir.path() / "p.db").string() +
        " --scene 3 --until-scene WinScene --frames 40000 --fps 75 --print-store --input " SKYHOP_SOURCE_DIR
        "/assets/levels/solutions/level_03.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("LastWinTime="), std::string::npos) << "won either way";
    EXPECT_EQ(r.out.find("BestTime3=") == std::string::npos, assisted) << r.out;
    EXPECT_EQ(fs::exists(dir.path() / "ghosts" / "Level03.run"), !assisted);
    int queued = 0;
    if (fs::exists(dir.path() / "online"))
      for (const auto& e : fs::directory_iterator(dir.path() / "online"))
        queued += e.path().filename().string().rfind("queued-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(queued, assisted ? 0 : 1);
  }
}

}  // namespace
