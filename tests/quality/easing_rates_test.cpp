// Easings that players see take the same time at every display rate: the
// follow camera's depth and the stage pager's glide.
#include <gtest/gtest.h>

#include <cmath>

#include "game/menus/sc_snap.h"
#include "tests/economy/econ_rig.h"
#include "tests/level/level_rig.h"

namespace {

constexpr float kEasingRates[] = {30.0f, 60.0f, 144.0f};

TEST(FrameRate, CameraDepthAfterOneSecondOfEasingAgreesAcrossRates) {
  float at60 = 0.0f;
  float all[3] = {};
  for (int i = 0; i < 3; ++i) {
    leveltest::LevelRig rig(leveltest::fixture("camera.json"), {}, kEasingRates[i]);
    rig.open();
    rig.frame();  // the offset is (0, 0, 10)
    rig.find("Camera")->setPosition({0.0f, 5.0f, 20.0f});
    rig.frames(static_cast<int>(kEasingRates[i]));
    all[i] = rig.find("Camera")->position().z - 10.0f;  // the gap left
    if (kEasingRates[i] == 60.0f) at60 = all[i];
  }
  // 10 x 0.85^60 at 60 fps.
  EXPECT_NEAR(at60, 10.0f * std::pow(0.85f, 60.0f), 1e-4f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(all[i], at60, 0.03f * at60) << kEasingRates[i] << " fps";
}

TEST(FrameRate, PagerGlideTakesTheSameTimeAtEveryRate) {
  float seconds[3] = {};
  for (int i = 0; i < 3; ++i) {
    econtest::RigOptions o;
    o.fps = kEasingRates[i];
    econtest::EconRig rig(o);
    rig.open("LevelSelection");
    rig.frame();
    rig.click("Canvas/NextPage");
    auto* s = rig.get<skyhop::ScSnap>("Canvas/Pager");
    const int frames = rig.runUntil([&] { return !s->gliding(); }, 2000);
    ASSERT_GT(frames, 0);
    seconds[i] = static_cast<float>(frames) / kEasingRates[i];
    EXPECT_EQ(rig.get<sky::UiRect>("Canvas/Pager/Content")->anchoredPosition(), sky::Vec2(400, 130));
  }
  // The last half unit snaps, so allow a frame at the slowest rate.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(seconds[i], seconds[1], 0.05f * seconds[1] + 1.0f / 30.0f) << kEasingRates[i];
}

}  // namespace
