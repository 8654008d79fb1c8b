// The moving platform: legs timed from their start, rests at both ends,
// carrying the character.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/objects/moving_plat.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::MovingPlat;

std::string movingPlatFixture() { return std::string(SKYHOP_TEST_DIR) + "/objects/fixtures/moving_plat.json"; }

class ObjectsMovingPlat : public ::testing::Test {
 protected:
  ObjectsMovingPlat() : rig(movingPlatFixture()) { rig.open(); }
  sky::SceneObject* plat() { return rig.find("Platform"); }
  MovingPlat* mp() { return rig.get<MovingPlat>("Platform"); }
  // Runs until `seconds` of game time have passed since the first frame.
  void runTo(float seconds) {
    while (sky::gameClock().time() + 1e-4f < seconds + 1.0f / 60.0f) rig.frame();
  }
  leveltest::LevelRig rig;
};

TEST_F(ObjectsMovingPlat, LegsAndRestsAlternateBetweenTheMarkers) {
  struct Step {
    float at;  // seconds after the level started
    float x;
    bool waiting;
    const char* destination;
  };
  // speed 2 over 10 units: 5 s a leg, then a 1 s rest.
  const Step steps[] = {
      {1.0f, 2.0f, false, "To"},   {2.5f, 5.0f, false, "To"},   {4.9f, 9.8f, false, "To"},
      {5.5f, 10.0f, true, "To"},   {6.5f, 9.0f, false, "From"}, {8.5f, 5.0f, false, "From"},
      {11.5f, 0.0f, true, "From"}, {12.5f, 1.0f, false, "To"},  {14.0f, 4.0f, false, "To"},
  };
  for (const Step& s : steps) {
    runTo(s.at);
    // Each arrival is seen one physics step late and each rest ends on a
    // frame, so later legs run a little behind the round figures.
    EXPECT_NEAR(plat()->position().x, s.x, s.at < 5.0f ? 0.07f : 0.2f) << "at " << s.at;
    EXPECT_EQ(mp()->waiting(), s.waiting) << "at " << s.at;
    EXPECT_EQ(mp()->destination()->name(), s.destination) << "at " << s.at;
  }
}

TEST_F(ObjectsMovingPlat, TheLegEndsExactlyOnTheMarker) {
  while (!mp()->waiting() && sky::gameClock().time() < 6.0f) rig.frame();
  EXPECT_EQ(plat()->position(), rig.find("To")->position());
  EXPECT_NEAR(sky::gameClock().time(), 5.0f, 0.06f);
}

TEST_F(ObjectsMovingPlat, PauseHoldsThePlatformWhereItIs) {
  runTo(2.0f);
  const float x = plat()->position().x;
  sky::gameClock().setTimeScale(0.0f);
  rig.frames(120);
  EXPECT_EQ(plat()->position().x, x);
  sky::gameClock().setTimeScale(1.0f);
  rig.frames(30);
  EXPECT_NEAR(plat()->position().x, x + 1.0f, 0.07f);
}

TEST(ObjectsMovingPlatEnds, ArrivalDistanceSpeedZeroAndOddPlacements) {
  struct Case {
    float toX;
    float speed;
    float platformX, platformY;
    bool arrives;
    float x;  // where the platform is after a second
  };
  const Case cases[] = {
      {0.01f, 0.0f, 0, 0, true, 0.0f},  // exactly 0.01 away counts as arrived
      {0.0101f, 0.0f, 0, 0, false, 0.0f},  // any further is still travelling
      {10.0f, 0.0f, 0, 0, false, 0.0f},  // speed 0 never leaves
      {10.0f, 2.0f, 3, 5, false, 2.0f},  // off the path at load: snaps onto it
      {0.0f, 2.0f, 3, 0, true, 0.0f},  // markers on one spot: no leg, no NaN
  };
  for (const Case& c : cases) {
    skytest::SceneDir dir;
    char text[1024];
    std::snprintf(text, sizeof text, R"({"objects": [
        {"name": "From"}, {"name": "To", "position": [%.4f, 0, 0]},
        {"name": "Platform", "position": [%.1f, %.1f, 0], "components": [
          {"type": "PhysicsBody", "isKinematic": true}, {"type": "BoxCollider", "size": [3, 0.5, 3]},
          {"type": "MovingPlat", "speed": %.1f, "startPoint": "From", "endPoint": "To",
           "changeDirectionDelay": 5}]}]})",
                  c.toX, c.platformX, c.platformY, c.speed);
    leveltest::LevelRig rig(dir.write("plat.json", text));
    rig.open();
    rig.frames(60);
    const sky::Vec3 p = rig.find("Platform")->position();
    const std::string label = std::to_string(c.toX) + " speed " + std::to_string(c.speed);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << label;
    EXPECT_EQ(rig.get<MovingPlat>("Platform")->waiting(), c.arrives) << label;
    EXPECT_NEAR(p.x, c.x, 0.05f) << label;
    EXPECT_NEAR(p.y, 0.0f, 1e-4f) << label;
  }
}

TEST_F(ObjectsMovingPlat, CarriesTheCharacterUntilItLeaves) {
  runTo(1.0f);
  auto* player = rig.find("Player");
  auto* crate = rig.find("Crate");
  player->setPosition(plat()->position() + sky::Vec3(0.0f, 0.27f, 0.0f));
  crate->setPosition(plat()->position() + sky::Vec3(0.5f, 0.27f, 0.5f));
  rig.frames(3);
  EXPECT_EQ(player->parent(), plat());
  EXPECT_EQ(crate->parent(), nullptr);  // only the character is carried
  const float offset = player->position().x - plat()->position().x;
  rig.frames(60);
  EXPECT_NEAR(player->position().x - plat()->position().x, offset, 1e-3f);
  EXPECT_GT(player->position().x, 3.5f);
  player->setPosition({-30.0f, 0.3f, 0.0f});  // off it
  rig.frames(3);
  EXPECT_EQ(player->parent(), nullptr);
  const float x = player->position().x;
  rig.frames(30);
  EXPECT_FLOAT_EQ(player->position().x, x);
}

}  // namespace
