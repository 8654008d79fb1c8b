// Jumps behave the same at every display rate: a standing jump, a jump at
// a step face, and the held on-screen jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/player_controller.h"
#include "platform/animation.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::PlayerController;

constexpr float kJumpRates[] = {60.0f, 120.0f, 240.0f};

// Feet height over the next `seconds`; highest and final.
struct Flight {
  float top = -1e9f;
  float end = 0.0f;
};
Flight fly(leveltest::LevelRig& rig, float seconds, float fps) {
  Flight f;
  const int n = static_cast<int>(std::lround(seconds * fps));
  for (int i = 0; i < n; ++i) {
    rig.frame();
    f.top = std::max(f.top, rig.find("Player")->position().y);
  }
  f.end = rig.find("Player")->position().y;
  return f;
}

TEST(LevelFrameRate, StandingJumpReachesTheSameHeightAtEveryRate) {
  float top60 = 0.0f;
  for (float fps : {60.0f, 30.0f, 120.0f, 240.0f}) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"), {}, fps);
    rig.script("+0.5s tap Jump\n");
    rig.open();
    rig.frames(static_cast<int>(0.5f * fps));
    const float start = rig.find("Player")->position().y;
    const Flight f = fly(rig, 1.5f, fps);
    // Skin 0 jumps at 7 with gravity -20: 49/40 units in the limit; the arc
    // of 60 fps frames, whose take-off frame has no gravity, tops at 1.283.
    if (fps == 60.0f) top60 = f.top - start;
    EXPECT_NEAR(f.top - start, 1.2833f, 0.01f) << fps << " fps";
    EXPECT_NEAR(f.top - start, top60, 0.005f) << fps << " fps";
    EXPECT_NEAR(f.end, start, 0.03f) << fps << " fps";  // and lands again
    EXPECT_FLOAT_EQ(rig.get<PlayerController>("Player")->velocity().y, -1.0f) << fps << " fps";
  }
}

TEST(LevelFrameRate, JumpPressedWhileRunningIntoAStepFaceClimbsIt) {
  for (float fps : kJumpRates) {
    leveltest::LevelRig rig(leveltest::fixture("step_face.json"), {}, fps);
    // Run right into the ledge's face, keep pushing, then jump.
    rig.script("hold Horizontal 1\n+1.5s tap Jump\n");
    rig.open();
    rig.frames(static_cast<int>(1.4f * fps));
    const float x = rig.find("Player")->position().x;
    EXPECT_NEAR(x, 6.0f - 0.35f - 0.02f, 0.05f) << fps << " fps: pressed against the face";
    const Flight f = fly(rig, 1.0f, fps);
    EXPECT_GT(f.top, 1.0f) << fps << " fps";
    EXPECT_NEAR(f.end, 1.0f, 0.05f) << fps << " fps: on top of the ledge";
    EXPECT_GT(rig.find("Player")->position().x, 6.0f) << fps << " fps";
  }
}

TEST(LevelFrameRate, HeldOnScreenJumpHopsAsOftenAtEveryRate) {
  for (float fps : kJumpRates) {
    leveltest::LevelRig rig(leveltest::fixture("player.json"), {}, fps);
    rig.script("+0.2s touch Canvas/JumpPad down\n+2.5s touch Canvas/JumpPad up\n");
    rig.open();
    // Count take-offs: a 0.7 s hop repeats on every landing, never doubled.
    int takeOffs = 0;
    bool rising = false;
    const int n = static_cast<int>(3.5f * fps);
    for (int i = 0; i < n; ++i) {
      rig.frame();
      const float vy = rig.get<PlayerController>("Player")->velocity().y;
      if (vy > 6.0f && !rising) ++takeOffs;
      rising = vy > 0.0f;
      EXPECT_NE(rig.get<sky::AnimationDriver>("Player")->currentStateName(), "Double Jump") << fps;
    }
    EXPECT_EQ(takeOffs, 4) << fps << " fps";
    EXPECT_FLOAT_EQ(rig.get<PlayerController>("Player")->velocity().y, -1.0f) << fps << " fps";
  }
}

}  // namespace
