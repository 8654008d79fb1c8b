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

// A result that holds at a slow, a usual and a fast display rate does not hang on the length of a
// frame.
constexpr float kMechanicsRates[] = {30.0f, 60.0f, 144.0f};

std::string mechanicsFixture() { return std::string(SKYHOP_TEST_DIR) + "/objects/fixtures/mechanics.json"; }
// Rounds to the nearest whole frame, so a span can be off by up to half a frame: 0.1 s at 144 fps
// is 14.4 and becomes 14 frames.
int framesOf(float seconds, float fps) { return static_cast<int>(std::lround(seconds * fps)); }

// A rig whose runner starts at `at`, optionally holding right.
struct Stage {
  // The runner comes from the scene, so it can be moved only after open(). One frame is then run
  // at the new place, which means a stage is already one frame old when a test starts counting
  // time.
  Stage(float fps, sky::Vec3 at, bool run) : rig(mechanicsFixture(), {}, fps) {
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
  // 60 fps has to come first: its peak is stored in top60, and the later rates are compared with
  // it.
  for (float fps : {60.0f, 30.0f, 144.0f}) {
    Stage s(fps, {8.0f, 0.02f, 0.0f}, true);
    float top = -1e9f;
    // Two seconds cover the whole flight: 12 up against 20 down is back at the pad's height after
    // 1.2 s, which leaves time to land and run on.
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
  for (float fps : kMechanicsRates) {
    Stage idle(fps, {21.0f, 0.02f, 0.0f}, false);
    // With no input, the belt alone accounts for the move from 21 to 23.
    idle.rig.frames(framesOf(1.0f, fps));
    EXPECT_NEAR(idle.player()->position().x, 23.0f, 0.1f) << fps << " fps: 2 units a second";
    idle.rig.frames(framesOf(3.0f, fps));
    // Once the body is past the belt's end (26, and the reach of its edge)
    // nothing carries it.
    const float off = idle.player()->position().x;
    // The slack is the distance the belt moves in one frame, 2 / fps, because the body can be
    // carried past the limit by up to that much before it is let go. At 30 fps that is 0.067.
    EXPECT_NEAR(off, 26.0f + skyhop::PlayerController::kCarryReach, 2.0f / fps + 0.01f) << fps << " fps";
    idle.rig.frames(framesOf(1.0f, fps));
    EXPECT_NEAR(idle.player()->position().x, off, 0.03f) << fps << " fps";  // the seam nudges it, no more

    Stage run(fps, {20.5f, 0.02f, 0.0f}, true);
    // The run gets 0.2 s to settle before it is measured. At 4.5 for the run and 2 for the belt,
    // the measured half second covers 3.25 units and ends near 25, still short of the belt's end
    // at 26.
    run.rig.frames(framesOf(0.2f, fps));
    const float from = run.player()->position().x;
    run.rig.frames(framesOf(0.5f, fps));
    EXPECT_NEAR(run.player()->position().x - from, 0.5f * 6.5f, 0.05f) << fps << " fps: run and belt add up";

    // A jump from the belt keeps its push while in the air, and only then.
    Stage hop(fps, {21.0f, 0.02f, 0.0f}, false);
    hop.rig.frames(framesOf(0.2f, fps));
    // The jump is held for a single frame and then let go, like a tap on the button.
    hop.rig.get<skyhop::PlayerController>("Player")->JumpBool();
    hop.rig.frame();
    hop.rig.get<skyhop::PlayerController>("Player")->jumpBoolFalse();
    const float up = hop.player()->position().x;
    hop.rig.frames(framesOf(0.5f, fps));
    EXPECT_GT(hop.player()->position().y, 0.5f) << fps << " fps: still in the air";
    // Half a second at the belt's 2 units a second makes 1.0, measured from the first frame after
    // the jump so that the time on the belt is left out.
    EXPECT_NEAR(hop.player()->position().x - up, 1.0f, 0.05f) << fps << " fps";
  }
}

TEST(Mechanics, LedgeHoldsUntilItsDelayThenDropsTheRunner) {
  for (float fps : kMechanicsRates) {
    Stage s(fps, {40.0f, 2.02f, 0.0f}, false);
    // This pointer must not be used after the crumbled() checks: the ledge object is destroyed
    // before the test ends, as the last lookup shows.
    auto* ledge = s.rig.get<skyhop::CrumblingLedge>("Ledge");
    s.rig.frames(framesOf(0.4f, fps));
    EXPECT_FALSE(ledge->crumbled()) << fps << " fps";
    EXPECT_NEAR(s.player()->position().y, 2.0f, 0.05f) << fps << " fps: still standing";
    // The two checks, at about 0.4 s and 0.6 s, bracket the moment the ledge gives way, which
    // leaves room for the frame length at 30 fps.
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
  // At 2.2 s it rests at the far end, and at 3.5 s it is one second into the way back, so 4 - 2 =
  // 2. Times outside the round wrap: 6.0 counts as 1.0, and -1.0 counts as 4.0, which is 1.5 s
  // into the way back and gives 4 - 3 = 1.
  const struct {
    float t, x;
  } cases[] = {{0.0f, 0.0f}, {1.0f, 2.0f}, {2.2f, 4.0f}, {3.5f, 2.0f}, {4.7f, 0.0f}, {6.0f, 2.0f}, {-1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(p.placeAt({0.0f, 0.0f, 0.0f}, c.t).x, c.x, 1e-4f) << "t " << c.t;

  for (float fps : kMechanicsRates) {
    Stage s(fps, {-40.0f, 0.02f, 0.0f}, false);
    // Half a second ahead from the start: resting at the far end from 1.5 s to 2 s.
    s.rig.frames(framesOf(1.75f, fps) - 1);
    EXPECT_NEAR(s.rig.find("Patrol")->position().x, -11.0f, 1e-4f) << fps << " fps";
    // The flag is static and shared by all the stages, so this also catches a loss left over from
    // the previous rate.
    EXPECT_FALSE(PlayerManager::gameOver);
    // The runner waits far away until now, then is put right on the hazard. The 0.1 s that follows
    // ends at about 1.85 s, before the hazard leaves at 2 s.
    s.player()->setPosition({-11.0f, 0.02f, 0.0f});
    s.rig.frames(framesOf(0.1f, fps));
    EXPECT_TRUE(PlayerManager::gameOver) << fps << " fps";
  }
}

TEST(Mechanics, FallingBlockKillsOnlyWhileItFalls) {
  for (float fps : kMechanicsRates) {
    Stage under(fps, {-30.0f, 0.02f, 0.0f}, false);
    // The block hangs as a kinematic body until this hands it over to gravity.
    under.rig.get<sky::PhysicsBody>("Block")->setKinematic(false);
    under.rig.frames(framesOf(1.0f, fps));
    EXPECT_TRUE(PlayerManager::gameOver) << fps << " fps: it came down on the runner";
  }
  for (float fps : kMechanicsRates) {
    Stage beside(fps, {-34.0f, 0.02f, 0.0f}, false);
    beside.rig.get<sky::PhysicsBody>("Block")->setKinematic(false);
    beside.rig.frames(framesOf(2.0f, fps));
    // An ASSERT, because pressing the runner against a block that is still in the air would test
    // something else.
    ASSERT_LT(beside.rig.find("Block")->position().y, 0.7f) << fps << " fps: landed";
    beside.player()->setPosition({-30.9f, 0.02f, 0.0f});  // pressed against it
    beside.rig.frames(framesOf(0.5f, fps));
    EXPECT_FALSE(PlayerManager::gameOver) << fps << " fps: a block at rest is only in the way";
  }
}

TEST(Mechanics, DoorKeepsItsRoundAndASwitchedDoorItsTime) {
  // Down 1 s, up over 0.3 s, open 1.5 s, down over 0.3 s: a 3.1 s round.
  skyhop::TimedDoor d;
  d.open.value = 1.5f;
  d.shut.value = 1.0f;
  // k is how far the door is up, from 0 to 1, and left is the time until it starts to come down, 0
  // while it is down or closing. At 1.15 s it is halfway through its 0.3 s lift, and 2.8 - 1.15
  // leaves 1.65. At 5.1 s the round has wrapped to 2.0, so the values repeat.
  const struct {
    float t, k, left;
  } round[] = {{0.0f, 0.0f, 0.0f},  {1.15f, 0.5f, 1.65f}, {2.0f, 1.0f, 0.8f},
               {2.95f, 0.5f, 0.0f}, {3.2f, 0.0f, 0.0f},   {5.1f, 1.0f, 0.8f}};
  for (const auto& c : round) {
    EXPECT_NEAR(d.openness(c.t), c.k, 1e-4f) << "t " << c.t;
    EXPECT_NEAR(d.timeLeft(c.t), c.left, 1e-4f) << "t " << c.t;
  }
  d.offset.value = 1.0f;
  // 0.15 s plus the offset of 1 is 1.15 s, the half-open moment from the table.
  EXPECT_NEAR(d.openness(0.15f), 0.5f, 1e-4f) << "offset moves the round on";

  // Never switched, a switched door stays down.
  skyhop::TimedDoor s;
  // Exactly 0 is expected, at times far enough apart that a door running a round of its own would
  // be unlikely to be down at each of them.
  for (float t : {0.0f, 5.0f, 100.0f}) EXPECT_EQ(s.openness(t), 0.0f);
}

TEST(Mechanics, DoorBlocksWhileDownLetsThroughWhileUpAndCrushesComingDown) {
  for (float fps : kMechanicsRates) {
    Stage s(fps, {-53.0f, 0.02f, 0.0f}, true);
    // At 4.5 units a second an open way would have taken the runner to about -49 by now, so
    // staying left of -50.6 shows that the door is solid.
    s.rig.frames(framesOf(0.9f, fps));
    EXPECT_LT(s.player()->position().x, -50.6f) << fps << " fps: held at the door";
    s.rig.frames(framesOf(0.7f, fps));  // open from 1.3 s
    EXPECT_NEAR(s.rig.find("CycleDoor")->position().y, 3.0f, 1e-3f) << fps << " fps";
    // This ends at about 2.1 s, well before the door starts down at 2.8 s, so the runner has the
    // whole time to get through.
    s.rig.frames(framesOf(0.5f, fps));
    EXPECT_GT(s.player()->position().x, -49.0f) << fps << " fps: through while it was up";
    EXPECT_FALSE(PlayerManager::gameOver) << fps << " fps";
  }
  for (float fps : kMechanicsRates) {
    // This stage starts away from the door and does not run, so that the runner can be placed
    // under it at a chosen moment of the round.
    Stage s(fps, {-40.0f, 0.02f, 0.0f}, false);
    s.rig.frames(framesOf(2.0f, fps));
    s.player()->setPosition({-50.0f, 0.02f, 0.0f});  // under it while it is up
    s.rig.frames(framesOf(0.6f, fps));
    EXPECT_FALSE(PlayerManager::gameOver) << fps << " fps: still up";
    s.rig.frames(framesOf(0.6f, fps));  // it comes down from 2.8 s
    EXPECT_TRUE(PlayerManager::gameOver) << fps << " fps: came down on the runner";
  }
}

TEST(Mechanics, SwitchOpensItsDoorForItsTimeOnly) {
  for (float fps : kMechanicsRates) {
    // Past the switch at a run: the door is up by the time the runner comes.
    Stage s(fps, {48.0f, 0.02f, 0.0f}, true);
    // The run covers about 3.6 units in 0.8 s, from 48 to 51.6, which takes it over the switch.
    s.rig.frames(framesOf(0.8f, fps));
    EXPECT_TRUE(s.rig.get<skyhop::DoorSwitch>("Switch")->pressed()) << fps << " fps";
    EXPECT_FALSE(s.rig.find("SwitchDoor/Warn")->activeSelf()) << fps << " fps: time to spare";
    // The warning is off at 0.8 s and on at 1.7 s, so it follows the time left and not merely the
    // door being open.
    s.rig.frames(framesOf(0.9f, fps));
    EXPECT_TRUE(s.rig.find("SwitchDoor/Warn")->activeSelf()) << fps << " fps: its last second";
    s.rig.frames(framesOf(0.6f, fps));
    // An unhindered run gets to about 58.3 in these 2.3 s, while a runner held at the door would
    // stay below 55.4.
    EXPECT_GT(s.player()->position().x, 57.0f) << fps << " fps";
    s.rig.frames(framesOf(1.0f, fps));
    EXPECT_NEAR(s.rig.find("SwitchDoor")->position().y, 0.0f, 1e-3f) << fps << " fps: down again";
    EXPECT_FALSE(PlayerManager::gameOver) << fps << " fps";

    // Starting past the switch, the door never opens.
    Stage late(fps, {51.0f, 0.02f, 0.0f}, true);
    // Without a door in the way, two seconds would bring the runner to about 60.
    late.rig.frames(framesOf(2.0f, fps));
    EXPECT_LT(late.player()->position().x, 55.4f) << fps << " fps";
  }
}

// A cracked block over the runner's head, across its way or under its
// feet (a floor 1 up, its trigger a unit above it), on plain ground; the
// runner starts at x 0 and may run right and jump, or is dropped onto it.
enum class Face { Ceiling, Side, Floor };
std::string wallScene(const skytest::SceneDir& dir, Face face, float speed) {
  // Each piece stops in the middle of the BreakableWall component and ends with a comma, because
  // the template below goes on with its speed and closes the brackets. "toward" points the way the
  // hit travels: up into a ceiling, right into a side, down onto a floor. The triggers reach past
  // the solid boxes, so the runner meets them first.
  const char* box = face == Face::Ceiling ? R"("position": [0, 2.9, 0], "components": [
        {"type": "BoxCollider", "size": [1.6, 0.6, 3]},
        {"type": "BoxCollider", "isTrigger": true, "size": [1.8, 0.8, 3.2]},
        {"type": "BreakableWall", "toward": [0, 1, 0], )"
                    : face == Face::Side  ? R"("position": [3, 1.5, 0], "components": [
        {"type": "BoxCollider", "size": [0.6, 3, 3]},
        {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 3.2, 3.2]},
        {"type": "BreakableWall", "toward": [1, 0, 0], )"
                                          : R"("position": [0, 0.8, 0], "components": [
        {"type": "BoxCollider", "size": [2.4, 0.4, 4]},
        {"type": "BoxCollider", "isTrigger": true, "size": [2.3, 1.4, 3], "center": [0, 0.5, 0]},
        {"type": "BreakableWall", "toward": [0, -1, 0], )";
  // snprintf cuts off whatever does not fit, which would leave broken JSON, so a longer scene
  // needs a larger buffer. The speed is written with one decimal, and a finer value in a case
  // would be rounded.
  char text[2048];
  std::snprintf(text, sizeof text, R"({"objects": [
    {"name": "Managers", "components": [
      {"type": "PlayerManager", "timer": 999, "TimeOutScreen": "Canvas/TimeOut",
       "timeoutCountDownText": "Canvas/TimeOut/Count", "PlayerCont_M": "Player", "PlayerSkin": []}]},
    {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0.02, 0],
     "components": [
       {"type": "CharacterBody", "radius": 0.35, "height": 1.6, "center": [0, 0.8, 0]},
       {"type": "PlayerController", "controller": "Player", "groundCheck": "Player/GroundCheck",
        "groundLayer": ["Ground"], "speed": 4.5, "jumpForce": 7, "animator": null, "model": "Player/Model"}],
     "children": [{"name": "GroundCheck", "position": [0, 0.05, 0]}, {"name": "Model"}]},
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 4]}]},
    {"name": "Wall", "layer": "Ground", %s"speed": %.1f}],
     "children": [{"name": "Look"}, {"name": "Crack"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "TimeOut", "active": false, "components": [{"type": "UiRect"}], "children": [
        {"name": "Count", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]}]}]}]})",
                box, static_cast<double>(speed));
  return dir.write("wall.json", text);
}

TEST(Mechanics, BreakableWallGivesWayOnlyToAHardEnoughHit) {
  // The fixture's jump (7 up) meets a ceiling 2.6 over the feet at about
  // 3.6 units/s; the run is 4.5; a drop of 1 lands at about 6.3, of 2.5 at 10.
  const struct {
    const char* what;
    Face face;
    bool jump;
    // The drop is measured from the floor block's top at 1 and is used by the Floor cases alone.
    float speed, drop;
    bool breaks;
  } cases[] = {
      {"walked under", Face::Ceiling, false, 2.0f, 0.0f, false},
      {"jumped into", Face::Ceiling, true, 2.0f, 0.0f, true},
      {"jumped into, too strong", Face::Ceiling, true, 5.0f, 0.0f, false},
      {"run into", Face::Side, false, 5.0f, 0.0f, false},
      {"run into, weaker", Face::Side, false, 4.0f, 0.0f, true},
      {"dropped on from a jump's height", Face::Floor, false, 8.2f, 1.0f, false},
      {"dropped on from a double jump's", Face::Floor, false, 8.2f, 2.5f, true},
  };
  for (float fps : kMechanicsRates)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(static_cast<int>(fps)) + " fps");
      // Declared before the rig so that it is destroyed after it.
      skytest::SceneDir dir;
      leveltest::LevelRig rig(wallScene(dir, c.face, c.speed), {}, fps);
      if (c.face == Face::Side) rig.script("hold Horizontal 1\n");
      rig.open();
      // Moved after opening, since the scene itself puts the runner at ground level, below the
      // floor block.
      if (c.face == Face::Floor) rig.find("Player")->setPosition({0.0f, 1.0f + c.drop, 0.0f});
      rig.frames(framesOf(0.2f, fps));
      if (c.jump) {
        rig.get<skyhop::PlayerController>("Player")->JumpBool();
        rig.frame();
        rig.get<skyhop::PlayerController>("Player")->jumpBoolFalse();
      }
      float top = -1.0f;
      for (int i = 0; i < framesOf(1.5f, fps); ++i) {
        rig.frame();
        // The peak has to be caught on the way, because the runner is back on the ground by the
        // end of the loop.
        top = std::max(top, rig.find("Player")->position().y);
      }
      // Comparing the two as booleans checks both directions: a wall that should hold must still
      // be there.
      EXPECT_EQ(rig.find("Wall") == nullptr, c.breaks) << "a broken wall is gone once its look has fallen";
      const sky::Vec3 p = rig.find("Player")->position();
      switch (c.face) {
        // Through the broken block the jump rises to its full height; a
        // block that holds stops the head under it.
        case Face::Ceiling:
          if (c.jump) {
            // A full jump rises 49 / 40 = 1.225. Under a solid block the head stops at 2.6, so the
            // feet get to 1.0 at most.
            EXPECT_TRUE(c.breaks ? top > 1.1f : top < 1.05f) << top;
          }
          break;
        // The block's near face is at 2.7, which a held runner cannot reach with its centre. A
        // free run would be past 7 by now.
        case Face::Side: EXPECT_TRUE(c.breaks ? p.x > 5.0f : p.x < 2.7f) << p.x; break;
        case Face::Floor: EXPECT_NEAR(p.y, c.breaks ? 0.0f : 1.0f, 0.05f); break;
      }
    }
}

TEST(Mechanics, SceneMustGiveSpeedsAndDelaysAboveZero) {
  skytest::SceneDir dir;
  // The switch names Pad, an object that exists but carries no TimedDoor, so finding the name is
  // not enough for the door field to pass.
  const std::string bad = dir.write("bad.json", R"({"objects": [
    {"name": "Pad", "components": [{"type": "BouncePad", "force": 0}]},
    {"name": "Ledge", "components": [{"type": "CrumblingLedge", "delay": -1}]},
    {"name": "Patrol", "components": [{"type": "Patroller", "travel": [1, 0, 0], "speed": 0}]},
    {"name": "Door", "components": [{"type": "TimedDoor", "open": -1, "lift": 0}]},
    {"name": "Switch", "components": [{"type": "DoorSwitch", "door": "Pad", "time": 0}]},
    {"name": "Wall", "components": [{"type": "BreakableWall", "speed": 0, "toward": [0, 0, 0]}]}
  ]})");
  leveltest::LevelRig rig(bad);
  std::vector<sky::LoadError> errors;
  // The scene is opened directly through the runtime so that the test gets the list of errors
  // back.
  EXPECT_FALSE(rig.rt->openFirst(1, errors));
  std::string all;
  for (const auto& e : errors) all += e.text() + "\n";
  // One attempt has to report every bad field, not just the first. The wall's speed is given by
  // its full path because the patroller's would already satisfy a plain "/speed".
  for (const char* field :
       {"/force", "/delay", "/speed", "/open", "/lift", "/door", "/time", "/objects/5/components/0/speed", "/toward"})
    EXPECT_NE(all.find(field), std::string::npos) << all;
  EXPECT_NE(all.find("more than zero length"), std::string::npos) << all;
  EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
  EXPECT_NE(all.find("above 0"), std::string::npos) << all;
  EXPECT_NE(all.find("0 or more"), std::string::npos) << all;
}

}  // namespace
