// The character: ground jump, double jump, the held on-screen jump, the
// attack, facing, the depth correction, pick-ups, the finish and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "game/level/game_manager.h"
#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "engine/render/particles.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::PlayerController;
using skyhop::PlayerManager;
namespace keys = skyhop::keys;

// One frame at 60 frames a second. The expected falls multiply it by 20, so each airborne frame
// takes 20 / 60, about 0.333, off the vertical speed.
constexpr float kDt = 1.0f / 60.0f;

class LevelPlayer : public ::testing::Test {
 protected:
  LevelPlayer() : rig(leveltest::fixture("player.json")) { rig.store.setInt(keys::kSound, 1); }
  // Presses Jump at the input stage of each listed frame (released next frame).
  void jumpOnFrames(std::set<std::int64_t> frames) {
    rig.onInput([this, frames] {
      const auto f = rig.frameCount();
      if (frames.count(f))
        leveltest::pressJump();
      else if (frames.count(f - 1))
        leveltest::releaseJump();
    });
  }
  PlayerController* pc() { return rig.get<PlayerController>("Player"); }
  sky::AnimationDriver* anim() { return rig.get<sky::AnimationDriver>("Player"); }
  sky::SceneObject* player() { return rig.find("Player"); }
  int jumpSounds() {
    int n = 0;
    for (const auto& p : rig.get<sky::SoundSource>("Managers")->playLog())
      if (p.kind == sky::SoundSource::Played::kOneShot && p.clip == "sounds/jump.wav") ++n;
    return n;
  }
  float facingX() { return rig.find("Player/Model")->forward().x; }
  leveltest::LevelRig rig;
};

TEST_F(LevelPlayer, GroundJumpUsesTheSkinsJumpForceAndPlaysTheJumpSound) {
  jumpOnFrames({20});
  rig.open();
  rig.frames(19);
  EXPECT_FLOAT_EQ(pc()->velocity().y, -1.0f);  // standing: pressed onto the ground
  EXPECT_FLOAT_EQ(pc()->jumpForce, 7.0f);  // skin 0 of the skin table
  rig.frame();
  EXPECT_EQ(pc()->velocity().y, 7.0f);
  EXPECT_EQ(jumpSounds(), 1);
  rig.frame();
  EXPECT_FLOAT_EQ(pc()->velocity().y, 7.0f - 20.0f * kDt);
  EXPECT_GT(player()->position().y, 0.1f);
}

TEST(LevelPlayerSkins, SkinTableGivesSpeedAndJumpForce) {
  struct Case {
    int selection;
    float speed, jumpForce;
    bool owned = true;  // skins 1 and 2 bought
  };
  // An unbought choice plays as skin 0 (the best owned one below it).
  const Case cases[] = {{0, 4.5f, 7.0f},  {1, 5.0f, 7.5f},        {2, 5.8f, 7.8f},
                        {7, 8.0f, 10.0f}, {1, 4.5f, 7.0f, false}, {2, 4.5f, 7.0f, false}};
  for (const Case& c : cases) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"));
    rig.store.setInt(keys::kPlayerSelection, c.selection);
    rig.store.setInt(keys::kPlayerHodie, c.owned ? 1 : 0);
    rig.store.setInt(keys::kPlayerPolice, c.owned ? 1 : 0);
    rig.script("+10 hold Horizontal 1\n+30 tap Jump\n");
    rig.open();
    rig.frames(11);
    auto* pc = rig.get<PlayerController>("Player");
    EXPECT_EQ(pc->velocity().x, c.speed) << "skin " << c.selection << (c.owned ? "" : " unbought");
    rig.frames(30);
    EXPECT_EQ(pc->velocity().y, c.jumpForce) << "skin " << c.selection << (c.owned ? "" : " unbought");
  }
}

TEST_F(LevelPlayer, DoubleJumpOncePerAirbornePhaseWithoutSound) {
  jumpOnFrames({20, 35, 45});
  rig.open();
  // Fourteen frames after the jump the speed is 7 - 14 / 3, about 2.33, so the character is still
  // rising. A return to exactly 7 on the next frame can then come only from the second jump.
  rig.frames(34);
  const float falling = pc()->velocity().y;
  ASSERT_LT(falling, 7.0f);
  rig.frame();  // 35: in the air
  EXPECT_EQ(pc()->velocity().y, 7.0f);
  EXPECT_FALSE(pc()->ableToMakeADoubleJump);
  EXPECT_EQ(anim()->currentStateName(), "Double Jump");
  EXPECT_EQ(jumpSounds(), 1);
  rig.frames(10);  // 45: a second press in the same airborne phase
  EXPECT_FLOAT_EQ(pc()->velocity().y, 7.0f - 10 * 20.0f * kDt);
  // Back on the ground the double jump is available again.
  for (int i = 0; i < 200 && pc()->velocity().y != -1.0f; ++i) rig.frame();
  EXPECT_TRUE(pc()->ableToMakeADoubleJump);
}

TEST(LevelPlayerLanding, JumpPressedOnTheLandingFrameIsAGroundJump) {
  // Runs repeat exactly, so a first run finds the landing frame of a jump
  // and a second one presses Jump again on it.
  auto run = [](std::set<std::int64_t> presses, std::int64_t stopAt, std::int64_t* landing) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"));
    rig.store.setInt(keys::kSound, 1);
    rig.onInput([&rig, presses] {
      const auto f = rig.frameCount();
      if (presses.count(f))
        leveltest::pressJump();
      else if (presses.count(f - 1))
        leveltest::releaseJump();
    });
    rig.open();
    rig.frames(20);
    auto* pc = rig.get<PlayerController>("Player");
    while (rig.frameCount() < stopAt) {
      rig.frame();
      if (landing && *landing < 0 && pc->velocity().y == -1.0f) *landing = rig.frameCount();
    }
    int sounds = 0;
    for (const auto& p : rig.get<sky::SoundSource>("Managers")->playLog()) sounds += p.clip == "sounds/jump.wav";
    return std::make_tuple(pc->velocity().y, pc->ableToMakeADoubleJump, sounds,
                           rig.get<sky::AnimationDriver>("Player")->currentStateName());
  };
  std::int64_t landing = -1;
  run({20}, 200, &landing);
  ASSERT_GT(landing, 21);
  const auto [vy, doubleJumpLeft, sounds, state] = run({20, landing}, landing, nullptr);
  EXPECT_EQ(vy, 7.0f);
  EXPECT_TRUE(doubleJumpLeft);
  EXPECT_EQ(sounds, 2);  // a ground jump, with its sound
  EXPECT_NE(state, "Double Jump");
}

TEST_F(LevelPlayer, WalkingOffALedgeLeavesOneDoubleJumpWithJumpForce) {
  std::int64_t airborne = -1;
  int presses = 0;
  rig.onInput([&] {
    leveltest::holdAxis(1.0f);
    // Press twice once the character has left the ledge, releasing between.
    if (airborne > 0 && presses < 4) {
      if (presses % 2 == 0)
        leveltest::pressJump();
      else
        leveltest::releaseJump();
      ++presses;
    }
  });
  rig.open();
  rig.frame();
  player()->setPosition({8.5f, 0.02f, 0.0f});
  for (int i = 0; i < 120 && airborne < 0; ++i) {
    rig.frame();
    if (pc()->velocity().y < -1.0f) airborne = rig.frameCount();
  }
  ASSERT_GT(airborne, 0);
  EXPECT_TRUE(pc()->ableToMakeADoubleJump);
  rig.frame();  // first press
  EXPECT_EQ(pc()->velocity().y, 7.0f);
  EXPECT_FALSE(pc()->ableToMakeADoubleJump);
  EXPECT_EQ(jumpSounds(), 0);
  rig.frames(2);  // release, second press: nothing
  EXPECT_FLOAT_EQ(pc()->velocity().y, 7.0f - 2 * 20.0f * kDt);
}

TEST_F(LevelPlayer, DoubleJumpWhileFallingFastSetsExactlyJumpForce) {
  rig.open();
  rig.frame();
  player()->setPosition({20.0f, 0.0f, 0.0f});  // high above the low ground
  std::int64_t fast = -1;
  rig.onInput([&] {
    if (fast > 0 && rig.frameCount() == fast + 1) leveltest::pressJump();
  });
  for (int i = 0; i < 60 && fast < 0; ++i) {
    rig.frame();
    // From -1 it takes about 21 airborne frames to pass -8. A jump that added its force to the
    // fall would end near -1, so the exact 7 below shows that the fall speed is replaced.
    if (pc()->velocity().y < -8.0f) fast = rig.frameCount();
  }
  ASSERT_GT(fast, 0);
  rig.frame();
  EXPECT_EQ(pc()->velocity().y, 7.0f);
}

TEST_F(LevelPlayer, HeldOnScreenJumpJumpsOnEveryLandingButNeverDoubleJumps) {
  rig.script("+10 touch Canvas/JumpPad down\n+150 touch Canvas/JumpPad up\n");
  rig.open();
  // Gathered frame by frame, because a double jump in the middle of the run would no longer show
  // in the state at the end. A hop lasts 2 * 7 / 20 = 0.7 s, or 42 frames, so the 150 held frames
  // have room for at least three.
  bool doubleJumped = false;
  for (int i = 0; i < 165; ++i) {
    rig.frame();
    doubleJumped = doubleJumped || anim()->currentStateName() == "Double Jump";
  }
  EXPECT_FALSE(pc()->jump);
  EXPECT_GE(jumpSounds(), 3);  // a 0.7 s hop, again and again for 2.5 s
  EXPECT_FALSE(doubleJumped);
  const int after = jumpSounds();
  rig.frames(120);
  EXPECT_EQ(jumpSounds(), after);  // released: it lands and stays
  EXPECT_FLOAT_EQ(pc()->velocity().y, -1.0f);
}

TEST_F(LevelPlayer, AxisAtZeroStopsAtOnceAndKeepsTheFacing) {
  rig.script("+5 hold Horizontal -1\n+20 hold Horizontal 0\n");
  rig.open();
  EXPECT_GT(facingX(), 0.99f);
  rig.frames(10);
  EXPECT_LT(facingX(), -0.99f);
  EXPECT_FLOAT_EQ(pc()->velocity().x, -4.5f);
  // The speed stays at the full 4.5 until the input reads exactly 0; it does not shrink with the
  // axis. The frame limit ends the loop if the input never gets there.
  while (pc()->horizontalInput() != 0.0f && rig.frameCount() < 60) {
    EXPECT_FLOAT_EQ(pc()->velocity().x, -4.5f);
    rig.frame();
  }
  EXPECT_EQ(pc()->velocity().x, 0.0f);  // no inertia
  const float x = player()->position().x;
  rig.frames(10);
  EXPECT_FLOAT_EQ(player()->position().x, x);
  EXPECT_LT(facingX(), -0.99f);
}

TEST_F(LevelPlayer, AttackHoldsMovementAndTurningUntilItEnds) {
  rig.script("+10 key F\n+1 hold Horizontal -1\n");
  rig.open();
  while (anim()->currentStateName() != "Fireball Attack" && rig.frameCount() < 20) rig.frame();
  ASSERT_EQ(anim()->currentStateName(), "Fireball Attack");
  const float x = player()->position().x;
  rig.frames(20);  // the axis is held, but the attack holds the character
  EXPECT_EQ(anim()->currentStateName(), "Fireball Attack");
  EXPECT_FLOAT_EQ(player()->position().x, x);
  EXPECT_GT(facingX(), 0.99f);
  EXPECT_FLOAT_EQ(pc()->horizontalInput(), -1.0f);  // still read
  rig.frames(15);
  EXPECT_NE(anim()->currentStateName(), "Fireball Attack");
  // A frame of running covers 4.5 / 60 = 0.075, so a distance of 0.2 takes three free frames. The
  // attack must therefore have ended a little before this point, not on it.
  EXPECT_LT(player()->position().x, x - 0.2f);
  EXPECT_LT(facingX(), -0.99f);
}

// Fireball particles alive now and flying along x by `ahead` (+1 or -1),
// from ahead of the character.
int fireballSparks(float ahead, float fromX) {
  const float now = sky::gameClock().unscaledTime();
  int n = 0;
  for (const auto& p : sky::render::particlePool().particles())
    if (p.life > 0.0f && now - p.born < p.life && p.velocity.x * ahead > 5.0f && (p.origin.x - fromX) * ahead > 0.0f)
      ++n;
  return n;
}

// The attack sends a fireball the way the character faces, once per pose.
TEST_F(LevelPlayer, AttackSendsAFireballAheadAsThePoseBegins) {
  rig.script("+2 hold Horizontal -1\n+5 hold Horizontal 0\n+5 key F\n");
  rig.open();
  sky::render::particlePool().clear();
  while (anim()->currentStateName() != "Fireball Attack" && rig.frameCount() < 30) {
    rig.frame();
    EXPECT_EQ(fireballSparks(-1.0f, player()->position().x), 0);
  }
  ASSERT_EQ(anim()->currentStateName(), "Fireball Attack");
  rig.frame();  // the controller sees the pose in its next frame hook
  const float x = player()->position().x;
  EXPECT_GE(fireballSparks(-1.0f, x), 8);
  EXPECT_EQ(fireballSparks(1.0f, x), 0);
  const int first = fireballSparks(-1.0f, x);
  rig.frames(3);  // still the same pose: no second fireball
  EXPECT_LE(fireballSparks(-1.0f, x), first);
}

// Fire follows its binding: a rebound key attacks and the old one no longer
// does; a reset brings the old key back.
TEST(LevelPlayerBinding, FireFollowsItsBinding) {
  struct Case {
    const char* bound;  // "" keeps the defaults
    const char* pressed;
    bool attacks;
  };
  const Case cases[] = {{"", "F", true}, {"G", "G", true}, {"G", "F", false}};
  for (const Case& c : cases) {
    leveltest::LevelRig r(leveltest::fixture("player.json"));
    if (*c.bound) {
      ASSERT_TRUE(sky::input::controls().bindKey(sky::input::Action::kFire, c.bound));
    }
    r.script(std::string("+10 key ") + c.pressed + "\n");
    r.open();
    bool attacked = false;
    auto* a = r.get<sky::AnimationDriver>("Player");
    while (r.frameCount() < 25 && !attacked) {
      r.frame();
      attacked = a->currentStateName() == "Fireball Attack";
    }
    EXPECT_EQ(attacked, c.attacks) << "bound '" << c.bound << "', pressed " << c.pressed;
  }
}

TEST_F(LevelPlayer, AttackDefersAPendingWin) {
  rig.script("+10 key F\n");
  rig.open();
  while (anim()->currentStateName() != "Fireball Attack" && rig.frameCount() < 20) rig.frame();
  rig.get<PlayerManager>("Managers")->setEnabled(false);  // keep the level on screen
  PlayerManager::winLevel = true;
  // Five frames later the attack is still playing. The 30 after that bring the total to 35, the
  // span within which the attack also ends in the test above.
  rig.frames(5);
  EXPECT_TRUE(pc()->enabled());  // the attack state ends the frame hook early
  rig.frames(30);
  EXPECT_FALSE(pc()->enabled());
  EXPECT_EQ(anim()->currentStateName(), "Win");
}

TEST_F(LevelPlayer, KeyFInTheAirStartsNoAttack) {
  // The key comes 10 frames into a hop of about 42, and the loop ends before the landing, so the
  // character is in the air for the whole time it is watched.
  rig.script("+10 tap Jump\n+10 key F\n");
  rig.open();
  bool attacked = false;
  for (int i = 0; i < 40; ++i) {
    rig.frame();
    attacked = attacked || anim()->currentStateName() == "Fireball Attack";
  }
  EXPECT_FALSE(attacked);
}

TEST(LevelPlayerDepth, PushedOffThePlaneIsPutBackOnTheNextQualifyingFrame) {
  struct Case {
    float fps;
    bool resetZ;
    std::int64_t correctedAt;  // -1: never
  };
  const Case cases[] = {
      {60.0f, false, 330},  // frame 330 holds a physics step
      {60.0f, true, -1},  // switched off by the scene
      {144.0f, false, 660},  // frame 330 holds no physics step: wait for 660
  };
  for (const Case& c : cases) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"), {}, c.fps);
    rig.open();
    auto* pc = rig.get<PlayerController>("Player");
    pc->resetZ = c.resetZ;
    rig.frames(300);
    rig.find("Player")->setPosition({0.0f, 0.02f, 0.3f});
    std::int64_t at = -1;
    for (int i = 0; i < 700 && at < 0; ++i) {
      rig.frame();
      // The body's own sweeps leave tiny drifts; the correction leaves 0.
      const float z = rig.find("Player")->position().z;
      if (std::fabs(z) < 1e-4f)
        at = rig.frameCount();
      else
        EXPECT_NEAR(z, 0.3f, 1e-4f);
    }
    EXPECT_EQ(at, c.correctedAt) << "fps " << c.fps << " resetZ " << c.resetZ;
    EXPECT_TRUE(rig.get<sky::CharacterBody>("Player")->enabled());
  }
}

TEST_F(LevelPlayer, StarsAndWatchesAreCountedThenDestroyedAndTheFinishWinsLater) {
  rig.script("+5 hold Horizontal -1\n");
  rig.open();
  rig.frame();
  auto* pm = rig.get<PlayerManager>("Managers");
  const float timerAtStart = pm->timer;
  std::int64_t winAt = -1, finishAt = -1;
  for (int i = 0; i < 300 && winAt < 0; ++i) {
    rig.frame();
    // Touching the finish slows the game at once.
    if (finishAt < 0 && sky::gameClock().timeScale() < 1.0f) finishAt = rig.frameCount();
    if (PlayerManager::winLevel) winAt = rig.frameCount();
  }
  ASSERT_GT(winAt, 0);
  EXPECT_EQ(rig.find("Star"), nullptr);
  EXPECT_EQ(rig.find("Watch"), nullptr);
  EXPECT_NE(rig.find("Finish"), nullptr);  // the finish stays
  EXPECT_EQ(rig.get<skyhop::GameManager>("Managers")->CointCount, 1);
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/Coins")->text, "Coins : 1");
  // The level's clock runs until the win, held back a little by the
  // slow-down after the finish.
  EXPECT_GE(pm->timer, timerAtStart + 30.0f - (winAt - 2) * kDt - 0.05f);
  EXPECT_LE(pm->timer, timerAtStart + 30.0f - (winAt - 2) * kDt + 0.3f);
  // The win comes 0.6 s after the finish is touched, and the game runs at
  // its own pace again.
  ASSERT_GT(finishAt, 0);
  EXPECT_NEAR(static_cast<double>(winAt - finishAt), 36.0, 1.0);
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
  rig.frame();
  EXPECT_EQ(rig.sceneName(), "WinScene");
  EXPECT_EQ(rig.stored(keys::kNextLevel), 1);
  EXPECT_EQ(rig.stored(keys::kEarnedCoin), 1);
}

TEST_F(LevelPlayer, LossStopsTheCharacterAfterThatFrame) {
  rig.script("+5 hold Horizontal 1\n");
  rig.open();
  rig.frames(10);
  // Set between frames, so the next frame is the first to see it. That one frame both switches the
  // controller off and starts the Die state.
  PlayerManager::gameOver = true;
  rig.frame();
  EXPECT_FALSE(pc()->enabled());
  EXPECT_EQ(anim()->currentStateName(), "Die");
  const float x = player()->position().x;
  rig.frames(30);
  EXPECT_EQ(player()->position().x, x);
}

TEST_F(LevelPlayer, BothFlagsInOneFrameFireDieAndWin) {
  rig.open();
  rig.frames(5);
  // With the manager off, the flags do not take the level away, and the character's own reaction
  // can be read after the frame.
  rig.get<PlayerManager>("Managers")->setEnabled(false);
  PlayerManager::gameOver = true;
  PlayerManager::winLevel = true;
  rig.frame();
  EXPECT_FALSE(pc()->enabled());
  EXPECT_EQ(anim()->currentStateName(), "Die");
  // The animation went to Die, and the win trigger is still waiting to be used. That is the
  // visible proof that both were fired.
  EXPECT_TRUE(anim()->triggerSet(sky::AnimationDriver::idOf("win")));
}

TEST_F(LevelPlayer, TimeOutSwitchesTheBodyOffAndAddTimeOnAgain) {
  rig.script("+5 hold Horizontal 1\n");
  rig.open();
  rig.frame();
  auto* pm = rig.get<PlayerManager>("Managers");
  pm->timer = 0.0f;
  rig.frames(5);
  EXPECT_FALSE(rig.get<sky::CharacterBody>("Player")->enabled());
  const float x = player()->position().x;
  rig.frames(20);
  EXPECT_EQ(player()->position().x, x);
  pm->addTime();
  rig.frames(20);
  // Twenty frames at 0.075 cover 1.5, so passing 1.0 leaves about six frames for the body to come
  // back on.
  EXPECT_GT(player()->position().x, x + 1.0f);
}

}  // namespace

namespace {

// The moment at the finish goes by time: the same slow-down and the same
// wait before the win at any frame rate.
class FinishMoment : public ::testing::TestWithParam<float> {};

TEST_P(FinishMoment, SlowsForAMomentAndWinsAfterTheSameTimeAtAnyRate) {
  const float fps = GetParam();
  leveltest::LevelRig rig(leveltest::fixture("player.json"), {}, fps);
  rig.script("+5 hold Horizontal -1\n");
  rig.open();
  std::int64_t finishAt = -1, winAt = -1;
  float slowest = 1.0f, slowFor = 0.0f;
  for (int i = 0; i < static_cast<int>(6.0f * fps) && winAt < 0; ++i) {
    rig.frame();
    const float scale = sky::gameClock().timeScale();
    if (finishAt < 0 && scale < 1.0f) finishAt = rig.frameCount();
    if (scale < 0.5f) slowFor += 1.0f / fps;
    slowest = std::min(slowest, scale);
    if (PlayerManager::winLevel) winAt = rig.frameCount();
  }
  ASSERT_GT(finishAt, 0);
  ASSERT_GT(winAt, 0);
  EXPECT_NEAR(static_cast<float>(winAt - finishAt) / fps, PlayerController::kWinDelay, 1.5f / fps);
  EXPECT_NEAR(slowest, 0.3f, 0.01f);
  // A few frames at 60 fps: about a fifth of a second under half speed.
  EXPECT_NEAR(slowFor, 0.226f, 2.0f / fps);
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, FinishMoment, ::testing::Values(30.0f, 60.0f, 144.0f, 240.0f),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param)) + "fps"; });

}  // namespace
