// Rigid bodies: kinematic release, carrying, write-back and placement.
#include <cmath>

#include "tests/physics/physics_support.h"

using namespace sky;

namespace {

class PhysicsBodies : public physics_test::World {
 protected:
  void ground() { box("Ground", {0, -0.5f, 0}, {60, 1, 20}, 8); }
  static bool axisAligned(const SceneObject& o) {
    for (Vec3 axis : {o.right(), o.up(), o.forward()})
      if (std::abs(axis.y) > 0.999f) return true;
    return false;
  }
};

TEST_F(PhysicsBodies, ReleasedKinematicBlockFallsTumblesAndComesToRestOnTheGround) {
  ground();
  auto& block = box("Block", {0, 5, 0}, {1, 1, 1});
  block.object().setRotation(quatFromEulerDeg({0, 0, 35}));
  auto* body = block.object().add<PhysicsBody>();
  body->isKinematic = true;
  const Quat hung = block.object().rotation();
  frames(50);
  EXPECT_EQ(block.object().position(), Vec3(0, 5, 0));
  EXPECT_EQ(block.object().rotation(), hung);

  // The game releases it by clearing the flag; the next step simulates it.
  body->isKinematic = false;
  frames(2);
  EXPECT_LT(block.object().position().y, 5.0f);
  frames(400);
  EXPECT_NEAR(block.object().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(axisAligned(block.object())) << "landed on an edge and stayed there";
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_TRUE(body->isSleeping());
}

class PhysicsCarry : public PhysicsBodies, public ::testing::WithParamInterface<bool> {};

// With a kinematic body, or as a plain collider that code moves.
TEST_P(PhysicsCarry, MovingPlatformCarriesADynamicBoxRestingOnIt) {
  ground();
  auto& plat = box("Platform", {0, 1, 0}, {4, 0.5f, 4});
  if (GetParam()) plat.object().add<PhysicsBody>()->isKinematic = true;
  auto* shuttle = plat.object().add<physics_test::Shuttle>();
  shuttle->speed = 0.0f;
  auto& crate = box("Crate", {0, 1.6f, 0}, {0.5f, 0.5f, 0.5f});
  crate.object().add<PhysicsBody>();
  frames(50);
  ASSERT_NEAR(crate.object().position().y, 1.5f, 0.03f);
  // The platform starts at 1 unit/s at once: friction brings the crate up to
  // speed within a fraction of a second, and from then on it rides along.
  shuttle->speed = 1.0f;
  frames(50);
  const float crateMid = crate.object().position().x;
  EXPECT_GT(crateMid, 0.5f);
  frames(50);
  EXPECT_NEAR(plat.object().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(crate.object().position().x - crateMid, 1.0f, 0.03f);
  EXPECT_NEAR(crate.object().position().y, 1.5f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsCarry, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "kinematic_body" : "plain_collider"; });

TEST_F(PhysicsBodies, DynamicBodyWritesBackAndCodePlacementVelocityAndSwitchOffApply) {
  ground();
  auto& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
  auto* body = crate.object().add<PhysicsBody>();
  frames(10);
  const float y10 = crate.object().position().y;
  EXPECT_LT(y10, 3.0f);
  EXPECT_LT(body->velocity().y, -1.0f);

  // Placed from code: continues from there with the velocity it had.
  const float vy = body->velocity().y;
  crate.object().setPosition({10, 3, 0});
  frame();
  EXPECT_NEAR(crate.object().position().x, 10.0f, 1e-4f);
  EXPECT_LT(crate.object().position().y, 3.0f + vy * 0.02f + 1e-3f);

  // Without gravity and with a velocity set, it drifts in a straight line.
  body->useGravity = false;
  frame();
  body->setVelocity({2, 0, 0});
  const Vec3 p0 = crate.object().position();
  frames(50);
  EXPECT_NEAR(crate.object().position().x - p0.x, 2.0f, 0.05f);
  EXPECT_NEAR(crate.object().position().y, p0.y, 1e-3f);

  // Switched off: out of the simulation; its collider stays where it is.
  body->setEnabled(false);
  const Vec3 frozen = crate.object().position();
  frames(20);
  EXPECT_EQ(crate.object().position(), frozen);
  EXPECT_TRUE(physics::overlapsSphere(frozen, 0.1f));
}

TEST_F(PhysicsBodies, BodyWithoutAnyColliderDoesNothing) {
  auto& o = object("Empty", {0, 5, 0});
  auto* body = o.add<PhysicsBody>();
  frames(20);
  EXPECT_EQ(o.position(), Vec3(0, 5, 0));
  EXPECT_FALSE(body->isSleeping());
}

}  // namespace
