// Trigger enter/exit hooks: counts, order, switched-off and destroyed sides.
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/physics/physics_support.h"

using namespace sky;
using physics_test::TriggerLog;
using physics_test::triggerLog;
using Lines = std::vector<std::string>;

namespace {

// Puts trigger boxes and moving bodies into a scene, steps frames and compares the exact lines
// their hooks wrote. zone() builds a trigger that logs under its own name, and take() hands over
// the shared log and empties it, so a comparison covers only what happened since the last take. An
// overlap can write one line for each side, provided that side carries an enabled TriggerLog on an
// active object. The cases run from plain passing through to sides that are switched off or
// destroyed in mid-overlap.
class PhysicsTriggers : public physics_test::World {
 protected:
  // The top face is at y = 0. Layer 8 is inside Walker's default ground mask, which leaves out
  // only layer 9, the character's own.
  void ground() { box("Ground", {0, -0.5f, 0}, {60, 1, 6}, 8); }
  TriggerLog& zone(const std::string& name, Vec3 pos, Vec3 size) {
    auto& z = box(name, pos, size, 0, true);
    auto* log = z.object().add<TriggerLog>();
    // The id equals the object's name, so both sides of a pair can be matched in the log.
    log->id = name;
    return *log;
  }
  static Lines take() {
    Lines l = triggerLog();
    triggerLog().clear();
    return l;
  }
};

TEST_F(PhysicsTriggers, CharacterWalkingThroughGetsOneEnterAndOneExitOnEachSideInIdOrder) {
  ground();
  auto& a = zone("A", {3, 1, 0}, {1, 3, 4});  // stands on the ground: no events from that
  auto& b = zone("B", {3.2f, 1, 0}, {1, 3, 4});  // entered in the same step as A
  auto& body = character({0, 0.02f, 0});
  auto* me = body.object().add<TriggerLog>();
  // Lower case sets the listener's id apart from the object's name: "player enter A" was written
  // by the character, "A enter Player" by the zone.
  me->id = "player";
  auto* walker = body.object().add<physics_test::Walker>();
  walker->speed = 4.0f;
  // At 4 units a second and 0.02 s a frame, 100 frames cover about 8 units, well past B's far face
  // at 3.7.
  frames(100);
  EXPECT_GT(body.object().position().x, 6.0f);
  EXPECT_EQ(take(), (Lines{"A enter Player", "player enter A", "B enter Player", "player enter B", "A exit Player",
                           "player exit A", "B exit Player", "player exit B"}));
  EXPECT_EQ(a.enters + a.exits + b.enters + b.exits, 4);
  EXPECT_EQ(me->enters, 2);
  EXPECT_EQ(me->exits, 2);
}

TEST_F(PhysicsTriggers, HookReceivesTheCharacterBodyAsTheOtherCollider) {
  struct Catch : Component {
    Collider* other = nullptr;
    void onTriggerEnter(Collider& c) override { other = &c; }
  };
  auto& z = box("Zone", {0, 1, 0}, {2, 2, 2}, 0, true);
  auto* catcher = z.object().add<Catch>();
  auto& body = character({0, 0, 0});
  frame();
  EXPECT_EQ(catcher->other, &body);
  EXPECT_EQ(catcher->other->shape(), ColliderShape::Character);
}

// One case of the table below. `apply` is a plain function pointer, so its lambdas can capture
// nothing, and `what` becomes the test's name, so it must be unique and made of letters, digits
// and underscores.
struct Change {
  const char* what;
  void (*apply)(TriggerLog& zone, CharacterBody& body);
  Lines expected;
};

class PhysicsTriggerChanges : public PhysicsTriggers, public ::testing::WithParamInterface<Change> {};

TEST_P(PhysicsTriggerChanges, EndOfOverlapWhenOneSideIsSwitchedOffOrDestroyed) {
  const Change& c = GetParam();
  auto& z = zone("Zone", {0, 1, 0}, {2, 2, 2});
  auto& body = character({0, 0, 0});
  body.object().add<TriggerLog>()->id = "player";
  frame();
  // Taking the enter lines here leaves only the effects of the change for the last comparison.
  ASSERT_EQ(take(), (Lines{"Zone enter Player", "player enter Zone"}));
  c.apply(z, body);
  // More than one frame, so an exit repeated on later steps would show up too.
  frames(3);
  EXPECT_EQ(take(), c.expected);
}

// The expected lines follow one pattern. Switching off a collider ends the overlap for both sides,
// an inactive object or disabled listener hears nothing itself, and destroying either side ends
// the overlap without any exit.
INSTANTIATE_TEST_SUITE_P(
    , PhysicsTriggerChanges,
    ::testing::Values(
        Change{"trigger_object_inactive", [](TriggerLog& z, CharacterBody&) { z.object().setActive(false); },
               Lines{"player exit Zone"}},
        Change{"trigger_collider_off",
               [](TriggerLog& z, CharacterBody&) { z.object().get<BoxCollider>()->setEnabled(false); },
               Lines{"Zone exit Player", "player exit Zone"}},
        Change{"listener_off",
               [](TriggerLog& z, CharacterBody& b) {
                 z.setEnabled(false);
                 // The zone's box is still on, so the overlap is ended by moving the body: at x =
                 // 5 its capsule starts at 4.5, and the zone ends at 1.
                 b.object().setPosition({5, 1, 0});
               },
               Lines{"player exit Zone"}},
        Change{"character_body_off", [](TriggerLog&, CharacterBody& b) { b.setEnabled(false); },
               Lines{"Zone exit Player", "player exit Zone"}},
        Change{"character_object_inactive", [](TriggerLog&, CharacterBody& b) { b.object().setActive(false); },
               Lines{"Zone exit Player"}},
        Change{"off_and_on_between_steps",
               [](TriggerLog& z, CharacterBody& b) {
                 // Everything is back on before the next step, so the pair counts as never having
                 // parted and neither side hears anything.
                 z.object().setActive(false);
                 z.object().setActive(true);
                 b.setEnabled(false);
                 b.setEnabled(true);
               },
               Lines{}},
        Change{"trigger_destroyed", [](TriggerLog& z, CharacterBody&) { z.object().destroy(); }, Lines{}},
        Change{"character_destroyed", [](TriggerLog&, CharacterBody& b) { b.object().destroy(); }, Lines{}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTriggers, SwitchedBackOnTheOverlapStartsAgain) {
  auto& z = zone("Zone", {0, 1, 0}, {2, 2, 2});
  auto& body = character({0, 0, 0});
  frame();
  z.object().setActive(false);
  frame();
  z.object().setActive(true);
  frame();
  body.setEnabled(false);
  frame();
  body.setEnabled(true);
  frame();
  // Only the zone logs here. Its own switch-off leaves no exit, because its object is inactive by
  // then; the body's switch-off does. Each return starts a new overlap with a new enter.
  EXPECT_EQ(take(), (Lines{"Zone enter Player", "Zone enter Player", "Zone exit Player", "Zone enter Player"}));
}

TEST_F(PhysicsTriggers, HookMayDestroyTheOtherSideAsAPickUpDoes) {
  ground();
  for (int i = 0; i < 3; ++i) zone("Star" + std::to_string(i), {2.0f + i, 1, 0}, {0.5f, 0.5f, 0.5f});
  auto& body = character({0, 0.02f, 0});
  // The player's hook destroys the star during the same contact that the star logs, and the star's
  // line must still be written.
  body.object().add<physics_test::DestroyOther>();
  body.object().add<physics_test::Walker>()->speed = 5.0f;
  // 5 units a second for 80 frames of 0.02 s is about 8 units, past the last star at x = 4.
  frames(80);
  // Each star saw the player once and was then destroyed: no exits.
  EXPECT_EQ(take(), (Lines{"Star0 enter Player", "Star1 enter Player", "Star2 enter Player"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene_->find("Star" + std::to_string(i)), nullptr);
  // The cast reaches the world's own count of open overlaps. Zero means that pairs with destroyed
  // stars were dropped, not kept with dead colliders.
  EXPECT_EQ(static_cast<physics_detail::PhysicsWorld*>(scene_->physics())->overlapCount(), 0u);
}

TEST_F(PhysicsTriggers, FallingBodyPassesThroughATriggerAndStaticPairsStayQuiet) {
  ground();
  // Spans y = 2 to 3, clear of the ground and in the path of the crate dropped from 5.
  zone("Zone", {0, 2.5f, 0}, {3, 1, 3});
  // Touches the zone without a body: never reported.
  box("Shelf", {0, 3.2f, 1.4f}, {1, 1, 1}, 0);
  auto& crate = box("Crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
  crate.object().add<PhysicsBody>();
  frames(150);
  EXPECT_EQ(take(), (Lines{"Zone enter Crate", "Zone exit Crate"}));
  // Half the crate's height above the ground: the trigger reported it without holding it up.
  EXPECT_NEAR(crate.object().position().y, 0.25f, 0.03f);
}

}  // namespace
