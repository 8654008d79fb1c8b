// Sphere overlap, 3D ray and 2D ray queries.
#include "tests/physics/physics_support.h"

using namespace sky;

namespace {

// Places colliders at known coordinates and checks which of them a query reports, so each expected
// hit and distance can be worked out from centres and half sizes. The queries take no scene
// argument; the fixture's SetUp makes its own scene the active one before a test body runs. The 3D
// tests run one frame between building the scene and the first query, while the 2D tests run none
// and query straight after a placement, a move or a switch-off.
constexpr LayerMask layers(std::initializer_list<int> ls) {
  std::uint32_t bits = 0;
  // Layer n is bit n, so layers({0, 9}) gives 0x201. The numbers must lie in 0 to 31, the width of
  // the mask.
  for (int l : ls) bits |= 1u << l;
  return LayerMask{bits};
}

class PhysicsQueries : public physics_test::World {};

TEST_F(PhysicsQueries, SphereOverlapSeesSolidCollidersOnTheMaskedLayersOnly) {
  // Centre -0.5 and height 1 put the top face at y = 0. A sphere of radius 0.15 at y = 0.1 reaches
  // down to -0.05 and touches it; at 0.2 it stops at 0.05.
  box("Ground", {0, -0.5f, 0}, {10, 1, 4}, 8);
  box("Star", {20, 1, 0}, {1, 1, 1}, 8, true);
  box("Odd", {30, 0.5f, 0}, {1, 1, 1}, kIgnoreRaycastLayer);
  box("Off", {40, 0.5f, 0}, {1, 1, 1}).setEnabled(false);
  box("Hidden", {50, 0.5f, 0}, {1, 1, 1}).object().setActive(false);
  auto& crate = box("Crate", {60, 3, 0}, {1, 1, 1}, 8);
  // Without gravity the crate stays at y = 3 through the frame, bottom face at 2.5. The case
  // sphere at 2.4 reaches up to 2.55.
  crate.object().add<PhysicsBody>()->useGravity = false;
  auto& sphere = object("Ball", {70, 0.5f, 0});
  // The ball's top is at y = 1, so a sphere of radius 0.15 touches it from 1.1 (down to 0.95) but
  // not from 1.2 (down to 1.05).
  sphere.add<SphereCollider>()->radius = 0.5f;
  frame();

  struct Case {
    Vec3 at;
    float radius;
    LayerMask mask;
    bool expected;
  } cases[] = {
      {{0, 0.1f, 0}, 0.15f, layers({8}), true},  {{0, 0.1f, 0}, 0.15f, layers({0, 9}), false},
      {{0, 0.1f, 0}, 0.15f, kAllLayers, true},   {{0, 0.2f, 0}, 0.15f, kAllLayers, false},  // 5 cm above the ground
      {{20, 1, 0}, 0.3f, kAllLayers, false},  // triggers never count
      {{30, 0.5f, 0}, 0.3f, kAllLayers, true},   {{30, 0.5f, 0}, 0.3f, kDefaultRaycastLayers, false},
      {{40, 0.5f, 0}, 0.3f, kAllLayers, false},  // collider switched off
      {{50, 0.5f, 0}, 0.3f, kAllLayers, false},  // object inactive
      {{60, 2.4f, 0}, 0.15f, layers({8}), true},  // a body's collider
      {{70, 1.1f, 0}, 0.15f, kAllLayers, true},  {{70, 1.2f, 0}, 0.15f, kAllLayers, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(physics::overlapsSphere(c.at, c.radius, c.mask), c.expected)
        << "at " << c.at.x << "," << c.at.y << " mask " << c.mask.bits;
  }
}

TEST_F(PhysicsQueries, RaycastReturnsTheNearestSolidColliderPastTriggersAndIgnoredLayers) {
  box("Trigger", {3, 0, 0}, {1, 1, 1}, 0, true);
  // Stands in front of Near, so the mask alone decides which of the two a ray along x reports.
  auto& ignored = box("Ignored", {5, 0, 0}, {1, 1, 1}, kIgnoreRaycastLayer);
  auto& near = box("Near", {7, 0, 0}, {1, 1, 1});
  box("Far", {9, 0, 0}, {1, 1, 1});
  // A body made of two boxes: the hit names the one struck.
  auto& twin = object("Twin", {0, 10, 0});
  auto* left = twin.add<BoxCollider>();
  left->center = {-1, 0, 0};
  auto* right = twin.add<BoxCollider>();
  right->center = {1, 0, 0};
  // Kinematic, so the pair does not fall away from y = 10, the height of the last two rays.
  twin.add<PhysicsBody>()->isKinematic = true;
  frame();

  physics::RayHit hit;
  // The direction has length 2, yet the distance comes back in world units: 7 less the half size
  // 0.5 is 6.5.
  ASSERT_TRUE(physics::raycast({0, 0, 0}, {2, 0, 0}, kInfiniteDistance, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, &near);
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 6.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  ASSERT_TRUE(physics::raycast({0, 0, 0}, {1, 0, 0}, kInfiniteDistance, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, &ignored);
  // Near's face is at 6.5, just past the limit of 6. The hit argument may be left out when only
  // the answer matters.
  EXPECT_FALSE(physics::raycast({0, 0, 0}, {1, 0, 0}, 6.0f, kDefaultRaycastLayers));
  // A zero direction describes no ray and gives a plain miss.
  EXPECT_FALSE(physics::raycast({0, 0, 0}, {0, 0, 0}, 10.0f, kAllLayers));

  // Both boxes belong to one body, so the ray from each end must name the box facing it.
  ASSERT_TRUE(physics::raycast({5, 10, 0}, {-1, 0, 0}, 20, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, right);
  ASSERT_TRUE(physics::raycast({-5, 10, 0}, {1, 0, 0}, 20, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, left);
}

class PhysicsRay2D : public physics_test::World {
 protected:
  // The position is local: items under a parent follow when it moves, and with a null parent it is
  // the world position.
  BoxCollider2D& item(const std::string& name, SceneObject* parent, Vec3 local, int layer = 5) {
    auto& o = scene_->createObject(name, parent);
    o.setLocalPosition(local);
    o.setLocalScale({1, 1, 0});  // as the case strip's copies are
    o.setLayer(layer);
    auto* c = o.add<BoxCollider2D>();
    // A half size of 0.45 leaves a gap of 0.1 between items placed one unit apart.
    c->size = {0.9f, 0.9f};
    return *c;
  }
};

TEST_F(PhysicsRay2D, MarkerRayPicksTheItemUnderItOrNothingInAGap) {
  auto& strip = object("Strip", {-3, 0, 0});
  std::vector<BoxCollider2D*> items;
  // The strip starts at x = -3, so item i stands at world x = i - 3 and item 3 lies on the ray at
  // x = 0.
  for (int i = 0; i < 7; ++i) items.push_back(&item("Item" + std::to_string(i), &strip, {float(i), 0, 0}));
  physics::RayHit2D hit;
  ASSERT_TRUE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, items[3]);
  // The lower edge is at y = -0.45, which is 0.55 from the start at -1.
  EXPECT_NEAR(hit.distance, 0.55f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);

  strip.translate({0.5f, 0, 0});  // x = 0 now falls between two items
  EXPECT_FALSE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers));
  // Moved by 0.7 in all, item 2 is centred at -0.3 and covers -0.75 to 0.15, so x = 0 is inside it
  // again.
  strip.translate({0.2f, 0, 0});
  ASSERT_TRUE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, items[2]);
  // No frame runs before the next query, so the switch-off has to count at once.
  items[2]->object().setActive(false);
  EXPECT_FALSE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers));
}

TEST_F(PhysicsRay2D, NearestAlongTheRayWinsAndIgnoredLayerAndTriggersAreSkipped) {
  auto& high = item("High", nullptr, {0, 5, 0});
  auto& low = item("Low", nullptr, {0, 2, 0});
  auto& ignored = item("Ignored", nullptr, {0, 0.5f, 0}, kIgnoreRaycastLayer);
  auto& trig = item("Trigger", nullptr, {0, 1, 0});
  trig.isTrigger = true;
  auto& twin = item("Twin", nullptr, {0, 2, 0});  // same distance as Low, made later
  physics::RayHit2D hit;
  ASSERT_TRUE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers, &hit));
  // High was created first but is farther away, so distance comes before creation order. Low and
  // Twin tie at 2.55 (lower edge 1.55, start -1), and the earlier one wins.
  EXPECT_EQ(hit.collider, &low);
  EXPECT_NEAR(hit.distance, 2.55f, 1e-5f);
  ASSERT_TRUE(physics::raycast2D({0, -1}, {0, 1}, kInfiniteDistance, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, &ignored);
  // The nearest item this mask admits is 2.55 away, beyond the limit of 2.
  EXPECT_FALSE(physics::raycast2D({0, -1}, {0, 1}, 2.0f, kDefaultRaycastLayers));
  // Starting inside a box hits it at once.
  ASSERT_TRUE(physics::raycast2D({0, 5}, {0, 1}, kInfiniteDistance, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, &high);
  EXPECT_EQ(hit.distance, 0.0f);
  (void)twin;
}

}  // namespace
