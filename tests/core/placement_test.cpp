// Parent and child placement, own-axis moves, templates.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/scene.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace {

// These tests build small object trees in a scene and check that world placement and active state
// follow the parent chain. They set local or world values on one object, then read the derived
// values from another. Positions and directions are compared through one helper, which allows each
// component an error of 1e-4, since rotation leaves rounding noise.
void expectNear(sky::Vec3 a, sky::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Placement, ChildFollowsParentMoveRotationAndScale) {
  sky::Scene scene("t", -1);
  auto& parent = scene.createObject("P", nullptr);
  auto& child = scene.createObject("C", &parent);
  child.setLocalPosition({1, 0, 0});
  parent.setPosition({10, 0, 0});
  expectNear(child.position(), {11, 0, 0});
  parent.setEulerAngles({0, 0, 90});
  expectNear(child.position(), {10, 1, 0});
  parent.setLocalScale({2, 2, 2});
  // The child's local offset of 1 is turned onto world y by the parent, then doubled, so it sits
  // at 10 + 0, 0 + 2.
  expectNear(child.position(), {10, 2, 0});
  const auto v = child.placementVersion();
  parent.translate({0, 1, 0});  // own y axis points to world -x after the turn
  EXPECT_GT(child.placementVersion(), v);
  // A move of 1 changes x from 10 to 9, not 8: the object's own scale of 2 does not stretch its
  // own moves.
  expectNear(parent.position(), {9, 0, 0});
}

TEST(Placement, AttachAndDetachKeepWorldPlacement) {
  sky::Scene scene("t", -1);
  auto& platform = scene.createObject("Platform", nullptr);
  auto& rider = scene.createObject("Rider", nullptr);
  platform.setPosition({5, 2, 0});
  platform.setEulerAngles({0, 30, 0});
  rider.setPosition({6, 3, 0});
  rider.setParent(&platform);
  expectNear(rider.position(), {6, 3, 0});
  EXPECT_EQ(rider.parent(), &platform);
  EXPECT_EQ(scene.roots().size(), 1u);
  platform.setPosition({7, 2, 0});
  // The offset (1, 1, 0) kept at attachment travels with the platform, whose x grew by 2.
  expectNear(rider.position(), {8, 3, 0});
  rider.setParent(nullptr);
  expectNear(rider.position(), {8, 3, 0});
  EXPECT_EQ(scene.roots().size(), 2u);
  // A cycle is refused.
  rider.setParent(&platform);
  platform.setParent(&rider);
  EXPECT_EQ(platform.parent(), nullptr);
}

TEST(Placement, RotateAboutOwnAxes) {
  sky::Scene scene("t", -1);
  auto& o = scene.createObject("O", nullptr);
  o.rotate({0, 90, 0});
  o.rotate({0, 90, 0});
  // Two quarter turns add up to 180 degrees, which flips the unrotated forward +z to -z.
  expectNear(o.forward(), {0, 0, -1});
  o.setEulerAngles({0, 0, 0});
  o.rotate({0, 0, 45});
  expectNear(o.eulerAngles(), {0, 0, 45});
}

TEST(Placement, ActiveInHierarchyFollowsAncestors) {
  sky::Scene scene("t", -1);
  auto& a = scene.createObject("A", nullptr);
  auto& b = scene.createObject("B", &a);
  auto& c = scene.createObject("C", &b);
  a.setActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  a.setActive(true);
  b.setActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  // Moving c out from under the inactive b is enough to make it active again; no flag of its own
  // changes.
  c.setParent(&a);
  EXPECT_TRUE(c.activeInHierarchy());
  EXPECT_EQ(scene.find("A/C"), &c);
  EXPECT_EQ(c.path(), "A/C");
}

}  // namespace
