// Small level props: a block released on touch, a floor that vanishes, two
// spinners, a deadly zone, and a few designer placeholders without effect.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace skyhop {

// Hands its block over to the physics simulation when the character
// touches it; the trigger itself goes 2 s later.
class KinActive : public sky::Component {
 public:
  static constexpr float kRemoveDelay = 2.0f;
  sky::Ref<sky::SceneObject> KinObje;
  void onTriggerEnter(sky::Collider& other) override;
};

// A floor that vanishes 1 s after the character first steps in.
class FallDownPark : public sky::Component {
 public:
  static constexpr float kVanishDelay = 1.0f;
  sky::Ref<sky::SceneObject> targetDes;  // kept for the level designers; unused
  void onTriggerEnter(sky::Collider& other) override;

 private:
  sky::Routine desb();
};

// A hanging block's tell: its look sways while the body above it still
// hangs (kinematic), and stops once it drops. By time, so the sway is the
// same at any frame rate; the body's collider never moves with it.
class Wobble : public sky::Component {
 public:
  float degrees = 6.0f;
  float frequency = 1.6f;  // Hz
  void onFrame() override;
};

// Spinners: hiz degrees per second about the object's own up axis.
class Donen : public sky::Component {
 public:
  float hiz = 0.0f;
  void onFrame() override;
};

class Vuran : public sky::Component {
 public:
  float hiz = 0.0f;
  void onFrame() override;
};

// Touching it loses the level.
class GameOverLevel : public sky::Component {
 public:
  void onTriggerEnter(sky::Collider& other) override;
};

// The character itself detects the finish (tag "finish"); this is a marker.
class FinishLevel : public sky::Component {
 public:
  void onTriggerEnter(sky::Collider&) override {}
};

class DesOb : public sky::Component {};
class PushObject : public sky::Component {};
class SwipeCont : public sky::Component {};

class Tester : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> player;
  sky::Ref<sky::SceneObject> Box;
  void TestY() {}
};

}  // namespace skyhop
