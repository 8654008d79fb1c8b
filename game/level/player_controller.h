// The character of a level: runs along x, jumps and double-jumps with its own
// gravity, collects stars and watches, and stops when the level ends.
#pragma once

#include <cstdint>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace skyhop {

// A surface that moves what stands on it along x (a belt), read from under
// the runner's feet on every frame.
class CarryingSurface {
 public:
  virtual ~CarryingSurface() = default;
  virtual float carrySpeed() const = 0;
};

class PlayerController : public sky::Component {
 public:
  static constexpr float kGroundCheckRadius = 0.15f;
  // How far either side of the feet a belt under the body still carries it.
  static constexpr float kCarryReach = 0.3f;
  // The frame time whose airborne arc every frame rate reproduces.
  static constexpr float kArcFrame = 1.0f / 60.0f;
  static constexpr float kLandSpeed = -4.0f;  // falling faster than this is heard on touch-down
  static constexpr float kWinDelay = 0.6f;
  // The time scale at the finish, `seconds` after it was reached.
  static float finishSlowdown(float seconds);
  static constexpr const char* kFireballState = "Fireball Attack";
  // Where the attack's fireball leaves, ahead of the character's chest.
  static constexpr float kFireballAhead = 0.6f;
  static constexpr float kFireballHeight = 1.0f;

  sky::Ref<sky::CharacterBody> controller;
  float speed = 8.0f;
  float jumpForce = 10.0f;
  float gravity = -20.0f;
  sky::Ref<sky::SceneObject> groundCheck;
  sky::LayerMask groundLayer;
  bool ableToMakeADoubleJump = true;
  sky::Ref<sky::AnimationDriver> animator;
  sky::Ref<sky::SceneObject> model;
  bool jump = false;
  bool resetZ = false;

  void onFrame() override;
  void onPhysicsStep() override;
  void onTriggerEnter(sky::Collider& other) override;

  // Bound to the on-screen jump control: press and release.
  void JumpBool() { jump = true; }
  void jumpBoolFalse() { jump = false; }

  // Thrown up at `upSpeed` (a bounce pad); a double jump is allowed again.
  void launch(float upSpeed);
  // The speed along x a belt under the runner adds while it stands on it
  // and, once it jumps off, until it lands.
  float belt() const { return carry_; }

  // Read access for tools and tests.
  sky::Vec3 velocity() const { return direction; }
  float horizontalInput() const { return hInput; }

  static void describe(sky::TypeBuilder<PlayerController>& b);

 private:
  void Jump();
  void DoubleJump();
  float surfaceCarry(const sky::SceneObject& feet) const;
  sky::Routine winPose();

  sky::Vec3 direction{0.0f};
  float hInput = 0.0f;
  float carry_ = 0.0f;
  bool launched_ = false;
  float facing_ = 1.0f;  // +1 right, -1 left, as the model was last turned
  bool attacking_ = false;  // the attack pose was on last frame
  std::int32_t IntervalZ = 330;
};

}  // namespace skyhop
