// Level props: the released block, the vanishing floor, the spinners, the
// deadly zone and the props without effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "game/level/player_manager.h"
#include "game/objects/props.h"
#include "platform/physics.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::PlayerManager;

std::string propsFixture() { return std::string(SKYHOP_TEST_DIR) + "/objects/fixtures/props.json"; }

class ObjectsProps : public ::testing::Test {
 protected:
  ObjectsProps() : rig(propsFixture()) {
    // The sink is set before the level opens, so messages from loading are kept too.
    previous = sky::setLogSink([this](sky::LogLevel, std::string_view l) { log.emplace_back(l); });
    rig.open();
    rig.frame();
  }
  // The sink writes into log, which is destroyed before rig. Putting the old sink back here keeps
  // a message logged while the rig is torn down from reaching a dead vector.
  ~ObjectsProps() override { sky::setLogSink(previous); }
  // Puts a body into a prop's volume (and lets a step see it).
  void enter(const char* who, sky::Vec3 at) {
    rig.find(who)->setPosition(at);
    rig.frames(2);
  }
  void leave(const char* who) {
    // The Player and the others are parked in separate lanes, z 0 and z 5, so they never overlap.
    // The name is wrapped in a std::string because == on two char pointers would compare
    // addresses.
    rig.find(who)->setPosition({-20.0f, 0.02f, who == std::string("Player") ? 0.0f : 5.0f});
    rig.frames(2);
  }
  leveltest::LevelRig rig;
  std::vector<std::string> log;
  sky::LogSink previous;
};

TEST_F(ObjectsProps, BlockIsReleasedAndTheTriggerGoesTwoSecondsLater) {
  enter("Visitor", {0.0f, 0.02f, 0.0f});  // tagged "Star": ignored
  EXPECT_TRUE(rig.get<sky::PhysicsBody>("Block")->isKinematic);
  leave("Visitor");
  enter("Player", {0.0f, 0.02f, 0.0f});
  EXPECT_FALSE(rig.get<sky::PhysicsBody>("Block")->isKinematic);
  const float y = rig.find("Block")->position().y;
  rig.frames(30);
  EXPECT_LT(rig.find("Block")->position().y, y - 0.5f);  // the simulation has it now
  // With the 30 frames above this makes 115 since the entry, just under two seconds; the next 10
  // go past it.
  rig.frames(85);
  EXPECT_NE(rig.find("BlockTrigger"), nullptr);
  rig.frames(10);
  EXPECT_EQ(rig.find("BlockTrigger"), nullptr);
  EXPECT_NE(rig.find("Block"), nullptr);
}

TEST_F(ObjectsProps, FloorVanishesOneSecondAfterTheFirstEntry) {
  enter("Visitor", {10.0f, 0.02f, 0.0f});
  // More than the one-second delay, so a floor set off by the visitor would be gone by now.
  rig.frames(70);
  ASSERT_NE(rig.find("Floor"), nullptr);
  leave("Visitor");
  enter("Player", {10.0f, 0.02f, 0.0f});
  // enter() ran two frames and the entry was seen in one of them, so the start is known to within
  // a frame or so.
  const auto first = rig.frameCount() - 1;
  leave("Player");
  rig.frames(20);
  // This comes about 24 frames after the first entry. If it restarted the delay, the floor would
  // go after some 84 frames, far outside 60 ± 2.
  enter("Player", {10.0f, 0.02f, 0.0f});  // a second entry within the second
  std::int64_t gone = -1;
  // The limit ends the loop if the floor never goes; gone then stays -1 and the check below fails.
  for (int i = 0; i < 120 && gone < 0; ++i) {
    rig.frame();
    if (!rig.find("Floor")) gone = rig.frameCount();
  }
  EXPECT_NEAR(static_cast<double>(gone - first), 60.0, 2.0);
  EXPECT_EQ(rig.find("Floor/Plank"), nullptr);
  rig.frames(90);  // the later routine ended with its object
}

TEST_F(ObjectsProps, DeadlyZoneLosesTheLevelAndLogsIt) {
  auto losed = [this] { return std::count(log.begin(), log.end(), std::string("Losed")); };
  enter("Visitor", {20.0f, 0.02f, 0.0f});
  EXPECT_FALSE(PlayerManager::gameOver);
  EXPECT_EQ(losed(), 0);
  enter("Player", {20.0f, 0.02f, 0.0f});
  EXPECT_TRUE(PlayerManager::gameOver);
  EXPECT_EQ(losed(), 1);
  // Just over two seconds, enough for the lost level to give way to the lose scene.
  rig.frames(125);
  EXPECT_EQ(rig.sceneName(), "LoseScene");
}

TEST_F(ObjectsProps, FinishMarkerAndPlaceholdersDoNothing) {
  enter("Player", {30.0f, 0.02f, 0.0f});
  rig.frames(60);
  EXPECT_FALSE(PlayerManager::gameOver);
  EXPECT_FALSE(PlayerManager::winLevel);
  rig.get<skyhop::Tester>("Idle")->TestY();
  EXPECT_EQ(rig.sceneName(), "Level01");
}

TEST(ObjectsSpinners, TurnAboutTheirOwnUpAxisByGameTime) {
  struct Case {
    const char* object;
    float scale;
    float sinAngle;  // forward.x after one second of frames
  };
  // forward.x is the sine of the turn: a quarter turn in a second gives 1, the same turn the other
  // way -1, and half time scale 45 degrees, or 0.7071. At scale 0 nothing may move.
  const Case cases[] = {{"Spin", 1.0f, 1.0f}, {"Hit", 1.0f, -1.0f}, {"Spin", 0.0f, 0.0f}, {"Spin", 0.5f, 0.7071f}};
  for (const Case& c : cases) {
    leveltest::LevelRig rig(propsFixture());
    rig.open();
    auto* o = rig.find(c.object);
    // Clears whatever rotation the scene gave the object, so that the sine measures this second's
    // turn alone.
    o->setLocalRotation(sky::quatFromEulerDeg({0.0f, 0.0f, 0.0f}));
    sky::gameClock().setTimeScale(c.scale);
    rig.frames(60);
    EXPECT_NEAR(o->forward().x, c.sinAngle, 1e-3f) << c.object << " at time scale " << c.scale;
    EXPECT_NEAR(o->up().y, 1.0f, 1e-4f);  // no turn about the other axes
  }
}

}  // namespace
