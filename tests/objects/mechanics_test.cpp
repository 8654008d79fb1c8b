// Bounce pads, belts, crumbling ledges, patrolling hazards and falling
// blocks, with the real character and physics, at several display rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/objects/mechanics.h"
#include "platform/physics.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::PlayerManager;

constexpr float kRates[] = {30.0f, 60.0f, 144.0f};

std::string fixture() { return std::string(SKYHOP_TEST_DIR) + "/objects/fixtures/mechanics.json"; }
int framesOf(float seconds, float fps) { return static_cast<int>(std::lround(seconds * fps)); }

// A rig whose runner starts at `at`, optionally holding right.
struct Stage {
  Stage(float fps, sky::Vec3 at, bool run) : rig(fixture(), {}, fps) {
    if (run) rig.script("hold Horizontal 1\n");
    rig.open();
    rig.find("Player")->setPosition(at);
    rig.frame();
  }
  sky::SceneObject* player() { return rig.find("Player"); }
  leveltest::LevelRig rig;
};

TEST(Mechanics, BouncePadThrowsTheRunnerAsHighAtEveryRate) {
  float top60 = 0.0f;
  for (float fps : {60.0f, 30.0f, 144.0f}) {
    Stage s(fps, {8.0f, 0.02f, 0.0f}, true);
    float top = -1e9f;
    for (int i = 0; i < framesOf(2.0f, fps); ++i) {
      s.rig.frame();
      top = std::max(top, s.player()->position().y);
    }
    // 12 up against gravity 20: 3.6, and the take-off frame's share.
    EXPECT_NEAR(top, 3.7f, 0.12f) << fps << " fps";
    if (fps == 60.0f) top60 = top;
    EXPECT_NEAR(top, top60, 0.04f) << fps << " fps";
    // It comes down again past the pad, having kept running.
    EXPECT_LT(s.player()->position().y, 0.2f) << fps << " fps";
    EXPECT_GT(s.player()->position().x, 15.0f) << fps << " fps";
  }
}

TEST(Mechanics, BeltCarriesWhatStandsOnItAndStopsAtItsEnd) {
  for (float fps : kRates) {
    Stage idle(fps, {21.0f, 0.02f, 0.0f}, false);
    idle.rig.frames(framesOf(1.0f, fps));
    EXPECT_NEAR(idle.player()->position().x, 23.0f, 0.1f) << fps << " fps: 2 units a second";
    idle.rig.frames(framesOf(3.0f, fps));
    // Off the belt's end (26, and the capsule's radius) nothing carries it.
    const float off = idle.player()->position().x;
    EXPECT_NEAR(off, 26.35f, 0.15f) << fps << " fps";
    idle.rig.frames(framesOf(1.0f, fps));
    EXPECT_FLOAT_EQ(idle.player()->position().x, off) << fps << " fps";

    Stage run(fps, {20.5f, 0.02f, 0.0f}, true);
    run.rig.frames(framesOf(0.2f, fps));
    const float from = run.player()->position().x;
    run.rig.frames(framesOf(0.5f, fps));
    EXPECT_NEAR(run.player()->position().x - from, 0.5f * 6.5f, 0.05f) << fps << " fps: run and belt add up";

    // A jump from the belt keeps its push while in the air, and only then.
    Stage hop(fps, {21.0f, 0.02f, 0.0f}, false);
    hop.rig.frames(framesOf(0.2f, fps));
    hop.rig.get<skyhop::PlayerController>("Player")->JumpBool();
    hop.rig.frame();
    hop.rig.get<skyhop::PlayerController>("Player")->jumpBoolFalse();
    const float up = hop.player()->position().x;
    hop.rig.frames(framesOf(0.5f, fps));
    EXPECT_GT(hop.player()->position().y, 0.5f) << fps << " fps: still in the air";
    EXPECT_NEAR(hop.player()->position().x - up, 1.0f, 0.05f) << fps << " fps";
  }
}

TEST(Mechanics, LedgeHoldsUntilItsDelayThenDropsTheRunner) {
  for (float fps : kRates) {
    Stage s(fps, {40.0f, 2.02f, 0.0f}, false);
    auto* ledge = s.rig.get<skyhop::CrumblingLedge>("Ledge");
    s.rig.frames(framesOf(0.4f, fps));
    EXPECT_FALSE(ledge->crumbled()) << fps << " fps";
    EXPECT_NEAR(s.player()->position().y, 2.0f, 0.05f) << fps << " fps: still standing";
    s.rig.frames(framesOf(0.2f, fps));
    EXPECT_TRUE(ledge->crumbled()) << fps << " fps";
    s.rig.frames(framesOf(1.0f, fps));
    EXPECT_LT(s.player()->position().y, 0.1f) << fps << " fps: fell to the ground below";
    s.rig.frames(framesOf(0.5f, fps));
    EXPECT_EQ(s.rig.find("Ledge"), nullptr) << fps << " fps";
  }
}

TEST(Mechanics, PatrollerFollowsTheClockAndItsTouchLoses) {
  // From home 0 to 4 at 2 a second, resting half a second: a 5 s round.
  skyhop::Patroller p;
  p.travel = {4.0f, 0.0f, 0.0f};
  p.speed.value = 2.0f;
  p.rest = 0.5f;
  const struct {
    float t, x;
  } cases[] = {{0.0f, 0.0f}, {1.0f, 2.0f}, {2.2f, 4.0f}, {3.5f, 2.0f}, {4.7f, 0.0f}, {6.0f, 2.0f}, {-1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(p.placeAt({0.0f, 0.0f, 0.0f}, c.t).x, c.x, 1e-4f) << "t " << c.t;

  for (float fps : kRates) {
    Stage s(fps, {-40.0f, 0.02f, 0.0f}, false);
    // Half a second ahead from the start: resting at the far end from 1.5 s to 2 s.
    s.rig.frames(framesOf(1.75f, fps) - 1);
    EXPECT_NEAR(s.rig.find("Patrol")->position().x, -11.0f, 1e-4f) << fps << " fps";
    EXPECT_FALSE(PlayerManager::gameOver);
    s.player()->setPosition({-11.0f, 0.02f, 0.0f});
    s.rig.frames(framesOf(0.1f, fps));
    EXPECT_TRUE(PlayerManager::gameOver) << fps << " fps";
  }
}

TEST(Mechanics, FallingBlockKillsOnlyWhileItFalls) {
  for (float fps : kRates) {
    Stage under(fps, {-30.0f, 0.02f, 0.0f}, false);
    under.rig.get<sky::PhysicsBody>("Block")->setKinematic(false);
    under.rig.frames(framesOf(1.0f, fps));
    EXPECT_TRUE(PlayerManager::gameOver) << fps << " fps: it came down on the runner";
  }
  for (float fps : kRates) {
    Stage beside(fps, {-34.0f, 0.02f, 0.0f}, false);
    beside.rig.get<sky::PhysicsBody>("Block")->setKinematic(false);
    beside.rig.frames(framesOf(2.0f, fps));
    ASSERT_LT(beside.rig.find("Block")->position().y, 0.7f) << fps << " fps: landed";
    beside.player()->setPosition({-30.9f, 0.02f, 0.0f});  // pressed against it
    beside.rig.frames(framesOf(0.5f, fps));
    EXPECT_FALSE(PlayerManager::gameOver) << fps << " fps: a block at rest is only in the way";
  }
}

TEST(Mechanics, SceneMustGiveSpeedsAndDelaysAboveZero) {
  skytest::SceneDir dir;
  const std::string bad = dir.write("bad.json", R"({"objects": [
    {"name": "Pad", "components": [{"type": "BouncePad", "force": 0}]},
    {"name": "Ledge", "components": [{"type": "CrumblingLedge", "delay": -1}]},
    {"name": "Patrol", "components": [{"type": "Patroller", "travel": [1, 0, 0], "speed": 0}]}
  ]})");
  leveltest::LevelRig rig(bad);
  std::vector<sky::LoadError> errors;
  EXPECT_FALSE(rig.rt->openFirst(1, errors));
  std::string all;
  for (const auto& e : errors) all += e.text() + "\n";
  for (const char* field : {"/force", "/delay", "/speed"}) EXPECT_NE(all.find(field), std::string::npos) << all;
  EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
  EXPECT_NE(all.find("above 0"), std::string::npos) << all;
}

}  // namespace
