// The fall zone: hearts, the respawn table, the fade; and the checkpoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "game/level/checkpoints.h"
#include "game/level/player_manager.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::End;
using skyhop::PlayerManager;

// Each test starts from a newly opened fall_zone.json scene that has already run one frame. fall()
// then places the character in the zone by hand, so no test depends on walking or jumping to get
// there.
class LevelFall : public ::testing::Test {
 protected:
  LevelFall() : rig(leveltest::fixture("fall_zone.json")) {
    rig.open();
    rig.frame();
  }
  sky::SceneObject* player() { return rig.find("Player"); }
  // Drops the character into the fall zone and lets the step see it.
  void fall(float x = -5.0f) {
    // The x of -5 differs from where the character is put back (x = 0 while no checkpoint is
    // passed), so a check on x alone tells a respawn from a character left lying in the zone.
    player()->setPosition({x, -9.0f, 0.0f});
    rig.frames(2);
  }
  void hearts(bool a, bool b, bool c) {
    rig.find("Canvas/H1")->setActive(a);
    rig.find("Canvas/H2")->setActive(b);
    rig.find("Canvas/H3")->setActive(c);
  }
  std::array<bool, 3> heartsShown() {
    return {rig.find("Canvas/H1")->activeSelf(), rig.find("Canvas/H2")->activeSelf(),
            rig.find("Canvas/H3")->activeSelf()};
  }
  bool fadeShown() { return rig.find("Canvas/Fade")->activeSelf(); }
  leveltest::LevelRig rig;
};

TEST(LevelFallRespawn, TargetIsTheLastCheckpointPassedInOrder) {
  struct Case {
    std::array<bool, 4> passed;
    const char* target;  // nullptr: the character stays where it fell
  };
  // Only an unbroken series from CP1 upwards counts. Passed 1, 2 and 3 leads to CP3, but 1 and 3
  // without 2 matches no row of the respawn table, so the character is not moved at all.
  const Case cases[] = {
      {{false, false, false, false}, "Start"}, {{true, false, false, false}, "CP1"},
      {{true, true, false, false}, "CP2"},     {{true, true, true, false}, "CP3"},
      {{true, true, true, true}, "CP4"},       {{false, true, false, false}, nullptr},
      {{true, false, true, false}, nullptr},   {{false, false, false, true}, nullptr},
  };
  for (const Case& c : cases) {
    // A new level for every row, since each fall costs a heart and moves the character, and the
    // next row must not start from that.
    leveltest::LevelRig rig(leveltest::fixture("fall_zone.json"));
    rig.open();
    rig.frame();
    // A passed checkpoint is an inactive object, hence the negation. Index 0 of passed stands for
    // CP1, so {true, false, false, false} switches off CP1 alone.
    for (int i = 0; i < 4; ++i) rig.find("CP" + std::to_string(i + 1))->setActive(!c.passed[i]);
    sky::SceneObject* p = rig.find("Player");
    p->setPosition({-5.0f, -9.0f, 0.0f});
    rig.frames(2);
    const std::string label = std::string("passed ") + std::to_string(c.passed[0]) + std::to_string(c.passed[1]) +
                              std::to_string(c.passed[2]) + std::to_string(c.passed[3]);
    EXPECT_FALSE(rig.find("Canvas/H1")->activeSelf()) << label;  // a heart goes either way
    if (c.target) {
      const sky::Vec3 t = rig.find(c.target)->position();
      // x has to match the target to a thousandth, while the height may be up to half a unit off.
      EXPECT_NEAR(p->position().x, t.x, 1e-3f) << label;
      EXPECT_NEAR(p->position().y, t.y, 0.5f) << label;
      EXPECT_TRUE(rig.find("Canvas/Fade")->activeSelf()) << label;
    } else {
      EXPECT_NEAR(p->position().x, -5.0f, 1e-3f) << label;
      EXPECT_LT(p->position().y, -8.0f) << label;
      EXPECT_FALSE(rig.find("Canvas/Fade")->activeSelf()) << label;
    }
    // Holds for both outcomes: whether or not the character was moved, its body must end up
    // enabled, or it could no longer be controlled by physics.
    EXPECT_TRUE(rig.get<sky::CharacterBody>("Player")->enabled());
  }
}

TEST(LevelFallHearts, EachFallTakesTheNextHeartAndTheFourthEndsTheLevel) {
  struct Case {
    std::array<bool, 3> before, after;
    bool respawns, endsLevel;
  };
  // The row empties from H1 to H3. With three empty hearts a fall still puts the character back
  // and shows the fade, but also ends the level. Patterns that this order can't produce, such as a
  // gap at H2, change nothing.
  const Case cases[] = {
      {{true, true, true}, {false, true, true}, true, false},
      {{false, true, true}, {false, false, true}, true, false},
      {{false, false, true}, {false, false, false}, true, false},
      {{false, false, false}, {false, false, false}, true, true},
      {{true, false, true}, {true, false, true}, false, false},  // outside the table
      {{true, true, false}, {true, true, false}, false, false},
  };
  for (const Case& c : cases) {
    leveltest::LevelRig rig(leveltest::fixture("fall_zone.json"));
    rig.open();
    rig.frame();
    rig.find("Canvas/H1")->setActive(c.before[0]);
    rig.find("Canvas/H2")->setActive(c.before[1]);
    rig.find("Canvas/H3")->setActive(c.before[2]);
    rig.find("Player")->setPosition({-5.0f, -9.0f, 0.0f});
    rig.frames(2);
    const std::string label = std::to_string(c.before[0]) + std::to_string(c.before[1]) + std::to_string(c.before[2]);
    EXPECT_EQ(rig.find("Canvas/H1")->activeSelf(), c.after[0]) << label;
    EXPECT_EQ(rig.find("Canvas/H2")->activeSelf(), c.after[1]) << label;
    EXPECT_EQ(rig.find("Canvas/H3")->activeSelf(), c.after[2]) << label;
    // The character was dropped at y = -9, so being above -1 two frames later can only mean it was
    // put back.
    EXPECT_EQ(rig.find("Player")->position().y > -1.0f, c.respawns) << label;
    EXPECT_EQ(rig.find("Canvas/Fade")->activeSelf(), c.respawns) << label;
    // The two rows after the losing one expect false again, so this static flag must not carry
    // over from one opened level to the next.
    EXPECT_EQ(PlayerManager::gameOver, c.endsLevel) << label;
  }
}

TEST_F(LevelFall, FourthFallLosesTheLevelAndLoseSceneFollows) {
  // Three falls empty the row and the fourth loses. The 60 frames after each one outlast the 0.8 s
  // fade, about 48 frames, so every fall begins with the fade hidden.
  for (int i = 0; i < 4; ++i) {
    fall();
    rig.frames(60);
  }
  EXPECT_TRUE(PlayerManager::gameOver);
  EXPECT_NEAR(player()->position().x, 0.0f, 1e-4f);  // still put back
  // The scene change comes with a delay, so the loss is checked first and the scene name about two
  // seconds later.
  rig.frames(130);
  EXPECT_EQ(rig.sceneName(), "LoseScene");
}

TEST_F(LevelFall, FadeShowsForEightTenthsThenDisappearsAtOnce) {
  EXPECT_FLOAT_EQ(rig.get<sky::UiImage>("Canvas/Fade")->canvasAlpha(), 1.0f);  // start hook
  fall();
  ASSERT_TRUE(fadeShown());
  auto* img = rig.get<sky::UiImage>("Canvas/Fade");
  int shownFrames = 2;  // the fall's frame and the one after it
  // The bound of 200 frames turns a fade that never hides into a failed check below instead of an
  // endless loop.
  while (fadeShown() && shownFrames < 200) {
    rig.frame();
    ++shownFrames;
  }
  EXPECT_NEAR(shownFrames, 49, 2);  // 0.8 s at 60 frames a second
  // A straight fade over 3 s stands at about 1 - 0.8 / 3 = 0.73 when the image is hidden, which
  // lies between the two limits.
  EXPECT_GT(img->canvasAlpha(), 0.6f);  // hidden long before the 3 s fade ends
  EXPECT_LT(img->canvasAlpha(), 1.0f);
}

TEST_F(LevelFall, SecondFallWhileShowingDoesNotRestartTheFadeTimer) {
  fall();
  rig.frames(20);
  fall(-4.0f);  // again, 0.4 s after the first
  ASSERT_TRUE(fadeShown());
  // The second fall did count and took its own heart, so the timing below is not that of a fall
  // that was ignored.
  EXPECT_FALSE(rig.find("Canvas/H2")->activeSelf());
  // Frames since the first fall: 2 in fall(), 20 of waiting and 2 in the second fall(). A timer
  // restarted by the second fall would hide the image about 22 frames later, near 71, well outside
  // the tolerance.
  int frames = 24;
  while (fadeShown() && frames < 200) {
    rig.frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 49, 2);  // 0.8 s after the first fall, not the second
}

TEST_F(LevelFall, StandByImageServesWhenFadeIsUnset) {
  auto* end = rig.get<End>("FallZone");
  end->Fade = nullptr;
  rig.frame();
  fall();
  EXPECT_TRUE(rig.find("Canvas/Standby")->activeSelf());
  EXPECT_FALSE(fadeShown());
  rig.frames(60);
  EXPECT_FALSE(rig.find("Canvas/Standby")->activeSelf());
}

TEST_F(LevelFall, OnlyTheCharacterCountsForFallsAndCheckpoints) {
  // A crate drops through checkpoint 1 onto the ground, then into the fall zone.
  auto* crate = rig.find("Crate");
  crate->setPosition({4.0f, 3.0f, 0.0f});
  crate->setActive(true);
  rig.frames(60);
  // Proves that the crate really dropped from y = 3 through the checkpoint. If it had hung in the
  // air, the checks that nothing reacted would pass without testing anything.
  ASSERT_LT(crate->position().y, 1.0f);
  EXPECT_TRUE(rig.find("CP1")->activeSelf());
  crate->setPosition({-15.0f, -9.0f, 0.0f});
  rig.frames(5);
  EXPECT_EQ(heartsShown(), (std::array<bool, 3>{true, true, true}));
  EXPECT_FALSE(fadeShown());
}

TEST(LevelCheckPoint, WalkingThroughACheckpointPassesItAndAFallReturnsThere) {
  leveltest::LevelRig rig(leveltest::fixture("fall_zone.json"));
  bool walking = true;
  rig.script("+1 hold Horizontal 1\n");
  // The script keeps the axis held for the whole test. This hook overrides it with zero once
  // walking is false, and it captures the flag by reference so the test can stop the character
  // midway.
  rig.onInput([&] {
    if (!walking) leveltest::holdAxis(0.0f);
  });
  rig.open();
  auto player = [&] { return rig.find("Player"); };
  auto fall = [&] {
    player()->setPosition({-5.0f, -9.0f, 0.0f});
    rig.frames(2);
  };
  // 70 frames at 60 a second are about 1.17 s, or some 5.25 units: past checkpoint 1 at x = 4 but
  // not yet at checkpoint 2.
  rig.frames(70);  // 4.5 units a second from x = 0
  EXPECT_FALSE(rig.find("CP1")->activeSelf());
  EXPECT_TRUE(rig.find("CP2")->activeSelf());
  // Walking has to stop before the fall. One more frame at 4.5 units a second would move the
  // character 0.075 units off the checkpoint, far beyond the tolerance of 0.001.
  walking = false;
  rig.frame();
  fall();
  EXPECT_NEAR(player()->position().x, 4.0f, 1e-3f);
}

}  // namespace

namespace {

// Level 1 as shipped: the row of hearts empties with the third fall, and the
// last life shows as an outline heart until the fourth fall loses.
TEST(LevelLastHeart, TheLastLifeShowsOnceTheRowIsEmptyAndGoesWithTheLoss) {
  for (const float fps : {30.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
    rig.open();
    rig.frame();
    // Asks for the state in the hierarchy, so a heart under a hidden parent counts as not shown,
    // even if it is active itself.
    auto shown = [&](const char* path) { return rig.find(path)->activeInHierarchy(); };
    auto fall = [&] {
      rig.find("Player")->setPosition({10.0f, -5.5f, 0.0f});
      // Waits 1.5 s in the level's own frames, 45 at 30 fps and 216 at 144 fps, so both rates get
      // the same time to respawn between falls.
      rig.frames(static_cast<int>(fps * 1.5f));
    };
    EXPECT_FALSE(shown("Canvas/Hearts/Last"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(shown("Canvas/Hearts/Last")) << "before fall " << i + 1;
      fall();
    }
    EXPECT_FALSE(shown("Canvas/Hearts/H1") || shown("Canvas/Hearts/H2") || shown("Canvas/Hearts/H3"));
    ASSERT_TRUE(shown("Canvas/Hearts/Last"));
    EXPECT_FALSE(PlayerManager::gameOver);
    // It pulses: its alpha moves between frames over a second.
    float lo = 1.0f, hi = 0.0f;
    // One second of frames at either rate. lo and hi start at the opposite ends of the range, so
    // the first reading replaces whichever it improves on.
    for (int i = 0; i < static_cast<int>(fps); ++i) {
      rig.frame();
      const float a = rig.get<sky::UiImage>("Canvas/Hearts/Last")->color.a;
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    EXPECT_LT(lo, 0.6f);
    EXPECT_GT(hi, 0.9f);
    fall();
    EXPECT_TRUE(PlayerManager::gameOver);
    EXPECT_FALSE(shown("Canvas/Hearts/Last"));
  }
}

}  // namespace
