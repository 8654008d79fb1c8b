// Scenes built in code for the physics tests, stepped like the main loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock_driver.h"
#include "engine/core/run_context.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_types.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace physics_test {

inline std::vector<std::string>& triggerLog() {
  static std::vector<std::string> log;
  return log;
}

// Records its trigger hooks as "<id> enter <other object>" lines.
class TriggerLog : public sky::Component {
 public:
  std::string id = "?";
  int enters = 0;
  int exits = 0;
  void onTriggerEnter(sky::Collider& other) override {
    ++enters;
    triggerLog().push_back(id + " enter " + other.object().name());
  }
  void onTriggerExit(sky::Collider& other) override {
    ++exits;
    triggerLog().push_back(id + " exit " + other.object().name());
  }
};

// Destroys whatever enters it (as a pick-up destroys itself on contact).
class DestroyOther : public sky::Component {
 public:
  void onTriggerEnter(sky::Collider& other) override { other.object().destroy(); }
};

// A side-view walker: constant horizontal speed, its own gravity, and a
// sphere ground test at the feet, as the game's controller does.
class Walker : public sky::Component {
 public:
  float speed = 0.0f;
  float gravity = -20.0f;
  float feet = 1.0f;  // from the object's origin down to the feet
  sky::LayerMask groundLayer{~(1u << 9)};  // everything but the player
  sky::Vec3 direction{0.0f};
  bool onGround = false;
  void onFrame() override {
    auto* body = get<sky::CharacterBody>();
    const float dt = sky::gameClock().deltaTime();
    direction.x = speed;
    onGround = sky::physics::overlapsSphere(object().position() - sky::Vec3(0, feet, 0), 0.15f, groundLayer);
    if (onGround)
      direction.y = -1.0f;
    else
      direction.y += gravity * dt;
    body->move(direction * dt);
  }
};

// Moves its object along x by `speed` units a second in physics steps.
class Shuttle : public sky::Component {
 public:
  float speed = 1.0f;
  void onPhysicsStep() override {
    object().setPosition(object().position() + sky::Vec3(speed * sky::gameClock().deltaTime(), 0, 0));
  }
};

// Picks up what is tagged "Player" while it stands in the trigger.
class Carrier : public sky::Component {
 public:
  void onTriggerEnter(sky::Collider& other) override {
    if (other.object().compareTag("Player")) other.object().setParent(&object());
  }
  void onTriggerExit(sky::Collider& other) override {
    if (other.object().compareTag("Player")) other.object().setParent(nullptr);
  }
};

// Hands a hanging block to the simulation when the player touches it.
class Release : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> target;
  void onTriggerEnter(sky::Collider& other) override {
    if (!other.object().compareTag("Player") || !target) return;
    if (auto* b = target->get<sky::PhysicsBody>()) b->setKinematic(false);
  }
};

inline void registerTestTypes() {
  sky::registerPhysicsTypes();
  auto& r = sky::typeRegistry();
  r.component<TriggerLog>("TestTriggerLog").field("id", &TriggerLog::id);
  r.component<DestroyOther>("TestDestroyOther");
  r.component<Walker>("TestWalker")
      .field("speed", &Walker::speed)
      .field("gravity", &Walker::gravity)
      .field("feet", &Walker::feet)
      .field("groundLayer", &Walker::groundLayer);
  r.component<Shuttle>("TestShuttle").field("speed", &Shuttle::speed);
  r.component<Carrier>("TestCarrier");
  r.component<Release>("TestRelease").field("target", &Release::target);
}

// A scene made in code with a physics world, run frame by frame.
class World : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    triggerLog().clear();
    scene_ = std::make_unique<sky::Scene>("physics test", 0);
    sky::setActiveScene(scene_.get());
    ASSERT_NE(scene_->physics(), nullptr);
  }
  void TearDown() override { scene_.reset(); }

  sky::SceneObject& object(const std::string& name, sky::Vec3 pos, sky::SceneObject* parent = nullptr) {
    auto& o = scene_->createObject(name, parent);
    o.setPosition(pos);
    return o;
  }
  sky::BoxCollider& box(const std::string& name, sky::Vec3 pos, sky::Vec3 size, int layer = 0, bool trigger = false) {
    auto& o = object(name, pos);
    o.setLayer(layer);
    auto* b = o.add<sky::BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return *b;
  }
  // A character whose capsule (radius 0.5, height 2) has its feet at `feet`.
  sky::CharacterBody& character(sky::Vec3 feet, const std::string& name = "Player") {
    auto& o = object(name, feet + sky::Vec3(0, 1, 0));
    o.setTag("Player");
    o.setLayer(9);
    return *o.add<sky::CharacterBody>();
  }

  // One rendered frame of `dt` with the main loop's order: starts, fixed
  // physics steps, frame hooks (and `onFrame`), end of frame.
  void frame(const std::function<void()>& onFrame = {}, float dt = 1.0f / 50.0f) {
    clock_.beginFrame(dt);
    scene_->runDueStarts();
    accumulator_ += dt;
    while (accumulator_ + 1e-6f >= sky::GameClock::kFixedStep) {
      accumulator_ -= sky::GameClock::kFixedStep;
      clock_.enterPhysicsStep();
      scene_->dispatchPhysicsStep();
      scene_->physics()->step(sky::GameClock::kFixedStep);
      clock_.leavePhysicsStep();
    }
    scene_->dispatchFrame();
    if (onFrame) onFrame();
    scene_->resumeRoutines();
    scene_->dispatchLateFrame();
    scene_->endFrame();
  }
  void frames(int n, const std::function<void()>& onFrame = {}) {
    for (int i = 0; i < n; ++i) frame(onFrame);
  }

  sky::RunContext run_;  // a fresh clock and no active scene for each test
  sky::ClockDriver clock_{run_.clock};
  std::unique_ptr<sky::Scene> scene_;
  float accumulator_ = 0.0f;
};

}  // namespace physics_test
