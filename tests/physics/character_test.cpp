// The character body against real Bullet geometry: standing, falling fast,
// walls, steps and slopes, switching off, riding a moving parent.
#include <algorithm>
#include <cmath>

#include "tests/physics/physics_support.h"

using namespace sky;
using physics_test::Walker;

namespace {

class PhysicsCharacter : public physics_test::World {
 protected:
  // Ground on layer 8 with its top at y = 0.
  void ground() { box("Ground", {0, -0.5f, 0}, {60, 1, 6}, 8); }
  static float feet(const CharacterBody& b) { return b.object().position().y - 1.0f; }
};

TEST_F(PhysicsCharacter, LandsAndStandsOnGroundWithTheFeetTestTrueEveryFrame) {
  ground();
  auto& body = character({0, 3, 0});
  auto* walker = body.object().add<Walker>();
  walker->groundLayer = LayerMask{1u << 8};
  int landed = -1;
  for (int i = 0; i < 240; ++i) {
    frame();
    if (landed < 0 && walker->onGround) landed = i;
    if (landed < 0 || i < landed + 1) continue;
    ASSERT_TRUE(walker->onGround) << "frame " << i;
    ASSERT_TRUE(body.isGrounded()) << "frame " << i;
    ASSERT_GE(feet(body), 0.0f) << "frame " << i;
    ASSERT_LT(feet(body), 0.05f) << "frame " << i;
  }
  // Falling 3 units at 20 units/s^2 takes about 0.55 s.
  EXPECT_GE(landed, 20);
  EXPECT_LE(landed, 35);
  EXPECT_NEAR(body.object().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(body.velocity().y, 0.0f, 1e-3f);
}

TEST_F(PhysicsCharacter, NeverTunnelsThroughAThinFloorOrWallWhateverTheSpeed) {
  box("ThinFloor", {0, -0.01f, 0}, {20, 0.02f, 6}, 8);
  box("ThinWall", {6, 3, 0}, {0.02f, 6, 6}, 8);
  for (float distance : {0.5f, 5.0f, 50.0f, 5000.0f}) {
    SCOPED_TRACE(distance);
    auto& body = character({0, 0.4f, 0}, "Faller");
    frame();
    body.move({0, -distance, 0});
    EXPECT_GE(feet(body), 0.0f);
    EXPECT_LT(feet(body), 0.05f);
    EXPECT_TRUE(body.isGrounded());
    // Sideways into the wall, with a little downward push.
    body.move({distance + 6.0f, -0.01f, 0});
    EXPECT_LE(body.object().position().x, 6.0f - 0.01f - 0.5f + 1e-4f);
    EXPECT_GT(body.object().position().x, 6.0f - 0.01f - 0.5f - 0.05f);
    EXPECT_GE(feet(body), 0.0f);
    body.object().destroy();
    frame();
  }
}

TEST_F(PhysicsCharacter, WalkingIntoAWallStopsAndMovingAtAnAngleSlidesAlongIt) {
  ground();
  box("Wall", {3.5f, 2, 0}, {1, 4, 6}, 8);
  auto& body = character({0, 0.02f, 0});
  auto* walker = body.object().add<Walker>();
  walker->speed = 5.0f;
  frames(100);
  const float stop = 3.0f - 0.5f;
  EXPECT_LE(body.object().position().x, stop);
  EXPECT_GT(body.object().position().x, stop - 0.05f);
  EXPECT_TRUE(walker->onGround);
  EXPECT_NEAR(feet(body), 0.02f, 0.03f);

  // Diagonally into the wall: x is held, z goes on at its full rate.
  walker->setEnabled(false);
  const Vec3 before = body.object().position();
  for (int i = 0; i < 20; ++i) frame([&] { body.move(Vec3(0.1f, -0.02f, 0.1f)); });
  EXPECT_LE(body.object().position().x, stop);
  EXPECT_NEAR(body.object().position().z - before.z, 2.0f, 0.05f);
  EXPECT_NEAR(feet(body), 0.02f, 0.03f);
}

struct Obstacle {
  const char* what;
  float height;  // a step of this height, or
  float slopeDeg;  // a ramp at this angle
  bool passes;
};

class PhysicsCharacterObstacles : public PhysicsCharacter, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(PhysicsCharacterObstacles, ClimbsLowStepsAndGentleSlopesOnly) {
  const Obstacle o = GetParam();
  ground();
  if (o.height > 0.0f) {
    box("Step", {6, o.height * 0.5f, 0}, {8, o.height, 6}, 8);
  } else {
    // A ramp whose top face starts on the ground at x = 2.
    const float a = glm::radians(o.slopeDeg);
    auto& ramp = box("Ramp", {2 + 3 * std::cos(a) + 0.25f * std::sin(a), 3 * std::sin(a) - 0.25f * std::cos(a), 0},
                     {6, 0.5f, 6}, 8);
    ramp.object().setRotation(quatFromEulerDeg({0, 0, o.slopeDeg}));
  }
  auto& body = character({0, 0.02f, 0});
  auto* walker = body.object().add<Walker>();
  walker->speed = 4.0f;
  float highest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    frame();
    highest = std::max(highest, feet(body));
  }
  if (o.passes) {
    EXPECT_GT(highest, o.height > 0.0f ? o.height - 0.05f : 1.0f);
    EXPECT_GT(body.object().position().x, 3.0f);
  } else {
    EXPECT_LT(highest, 0.35f);
    EXPECT_LT(body.object().position().x, 2.5f);
  }
  EXPECT_GE(feet(body), -0.01f);  // never pushed into the ground
}

INSTANTIATE_TEST_SUITE_P(, PhysicsCharacterObstacles,
                         ::testing::Values(Obstacle{"low step", 0.1f, 0, true}, Obstacle{"step", 0.25f, 0, true},
                                           Obstacle{"high ledge", 0.5f, 0, false},
                                           Obstacle{"gentle slope", 0, 30, true},
                                           Obstacle{"steep slope", 0, 60, false}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST_F(PhysicsCharacter, SwitchedOffItIgnoresMovesAndCollisionAndResumesFromWhereItWasPlaced) {
  ground();
  auto& body = character({0, 0.02f, 0});
  frame();
  physics::RayHit hit;
  ASSERT_TRUE(physics::raycast({-5, 1, 0}, {1, 0, 0}, 20, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, &body);

  body.setEnabled(false);
  body.move({3, 0, 0});
  EXPECT_EQ(body.object().position(), Vec3(0, 1.02f, 0));
  EXPECT_FALSE(physics::raycast({-5, 1, 0}, {1, 0, 0}, 20, LayerMask{1u << 9}));
  // Placed directly while off, even inside the ground: nothing pushes it.
  body.object().setPosition({10, 0.5f, 0});
  frame();
  EXPECT_EQ(body.object().position(), Vec3(10, 0.5f, 0));

  body.setEnabled(true);
  body.move({0, -0.02f, 0});
  // The move starts from the new placement and first gets out of the ground.
  EXPECT_NEAR(body.object().position().x, 10.0f, 1e-4f);
  EXPECT_GE(feet(body), 0.0f);
  EXPECT_LT(feet(body), 0.05f);
  EXPECT_TRUE(physics::raycast({5, 1, 0}, {1, 0, 0}, 20, LayerMask{1u << 9}));
}

TEST_F(PhysicsCharacter, RidesAMovingParentAndLeavesIt) {
  ground();
  // A platform floating above the ground, moved in physics steps, with a
  // trigger volume on top that picks up the player.
  auto& plat = box("Platform", {0, 1.25f, 0}, {4, 0.5f, 4}, 8);
  plat.object().add<physics_test::Shuttle>()->speed = 2.0f;
  auto& pad = scene_->createObject("Pad", &plat.object());
  pad.setLocalPosition({0, 0.5f, 0});
  auto* padBox = pad.add<BoxCollider>();
  padBox->size = {3.8f, 0.6f, 3.8f};
  padBox->isTrigger = true;
  pad.add<physics_test::Carrier>();

  auto& body = character({0, 2.0f, 0});
  auto* walker = body.object().add<Walker>();
  frames(20);
  ASSERT_EQ(body.object().parent(), &pad);
  const float platStart = plat.object().position().x;
  const float bodyStart = body.object().position().x;
  frames(50);  // one second
  const float carried = body.object().position().x - bodyStart;
  EXPECT_NEAR(plat.object().position().x - platStart, 2.0f, 1e-3f);
  EXPECT_NEAR(carried, 2.0f, 0.02f);
  EXPECT_TRUE(walker->onGround);
  EXPECT_NEAR(feet(body), 1.5f, 0.05f);

  // Walking off the front: detached and down on the ground.
  walker->speed = 6.0f;
  frames(60);
  EXPECT_EQ(body.object().parent(), nullptr);
  EXPECT_NEAR(feet(body), 0.0f, 0.05f);
  EXPECT_GT(body.object().position().x, plat.object().position().x + 2.5f);
}

}  // namespace
