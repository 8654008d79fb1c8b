// Level mechanics that ask for timing rather than patience: pads that
// throw the runner up, belts that carry it, ledges that crumble under it,
// hazards that patrol, and blocks that kill while they fall. Everything
// that moves does so by game time, so it is where it is at any frame rate.
#pragma once

#include <cmath>

#include "game/level/player_controller.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace skyhop {

// A float a scene must give above zero (a zero speed or delay would stall
// the piece or divide by zero).
struct PositiveFloat {
  float value = 1.0f;
  operator float() const { return value; }
};

// A float a scene may give as zero but not below (a time or a place in a round).
struct NonNegativeFloat {
  float value = 0.0f;
  operator float() const { return value; }
};

// Throws the runner straight up at `force` units per second when it
// enters the pad's volume; the runner may double-jump again afterwards.
class BouncePad : public sky::Component {
 public:
  PositiveFloat force{12.0f};
  void onTriggerEnter(sky::Collider& other) override;
};

// Moves a runner standing on it along x at `speed` units per second
// (negative runs against it); a jump off it keeps that push in the air.
class Conveyor : public sky::Component, public CarryingSurface {
 public:
  float speed = 0.0f;
  float carrySpeed() const override { return speed; }
  void onStart() override;
  void onFrame() override;  // the belt's stripes crawl with it

 private:
  sky::Ref<sky::SceneObject> stripes_;
};

// Shakes `delay` seconds after the runner first lands on it, then drops:
// its colliders go and its look falls away.
class CrumblingLedge : public sky::Component {
 public:
  PositiveFloat delay{0.5f};
  static constexpr float kFallTime = 1.2f;  // the look's fall before it is removed
  void onTriggerEnter(sky::Collider& other) override;
  bool crumbled() const { return crumbled_; }

 private:
  sky::Routine crumble();
  bool started_ = false;
  bool crumbled_ = false;
};

// A hazard that shuttles from where it stands to `travel` away and back at
// `speed`, resting `rest` seconds at each end; `offset` seconds into its
// round at the level's start. Its place is a function of the game clock.
class Patroller : public sky::Component {
 public:
  sky::Vec3 travel{0.0f};
  PositiveFloat speed{2.0f};
  float rest = 0.0f;
  float offset = 0.0f;

  void onStart() override;
  void onPhysicsStep() override;
  // Where a patroller starting at `home` stands `t` seconds into its rounds.
  sky::Vec3 placeAt(sky::Vec3 home, float t) const;

 private:
  sky::Vec3 home_{0.0f};
  float startTime_ = 0.0f;
};

// Loses the level when the runner meets the object's body while it falls;
// once it has come to rest it is only an obstacle.
class FallingHazard : public sky::Component {
 public:
  static constexpr float kFallingSpeed = 0.5f;  // downward units/s that count as falling
  void onTriggerEnter(sky::Collider& other) override;
};

// A gate that rises `lift` units to let the runner pass beneath. With `open`
// above zero it keeps a round of its own by the game clock: `shut` seconds
// down, `open` seconds up (and kMoveTime each way between), `offset`
// seconds into the round at the level's start. With `open` zero it stays
// down until a DoorSwitch opens it. Its "Warn" child shows for the last
// second before it comes down; coming down on the runner loses the level
// (its trigger runs along its lower edge).
class TimedDoor : public sky::Component {
 public:
  PositiveFloat lift{3.0f};
  NonNegativeFloat open{0.0f};
  NonNegativeFloat shut{0.0f};
  NonNegativeFloat offset{0.0f};
  static constexpr float kMoveTime = 0.3f;
  static constexpr float kWarnTime = 1.0f;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerEnter(sky::Collider& other) override;
  void onTriggerExit(sky::Collider& other) override;
  // Opens it for `seconds` from now; a second press keeps the later end.
  void openFor(float seconds);
  // How far open (0 down, 1 up) it is `t` seconds after the level's start,
  // and how long it has left before it starts down (0 when down or going).
  float openness(float t) const;
  float timeLeft(float t) const;

 private:
  float now() const;
  sky::Vec3 home_{0.0f};
  float startTime_ = 0.0f;
  float openedAt_ = -1e9f;  // switched doors: when it began to rise
  float until_ = -1e9f;  // and when it starts down again
  float last_ = 0.0f;
  bool under_ = false;
  sky::Ref<sky::SceneObject> warn_;
};

// A direction a scene must give as more than nothing (it is made unit long).
struct Direction {
  sky::Vec3 value{0.0f, 1.0f, 0.0f};
};

// A cracked block that gives way when the runner hits it moving faster than
// `speed` units/s along `toward` (up into a ceiling from a jump, or along x
// in a run a belt has thrown); walking into it at the run's pace does
// nothing. Its trigger tells when the runner is at it: it must reach ahead
// of the face the runner comes at far enough to hold it for a few physics
// steps before the solid stops it (a floor met by a fall: about a unit).
// On breaking its colliders go and its "Look" falls away.
class BreakableWall : public sky::Component {
 public:
  PositiveFloat speed{5.0f};
  Direction toward;
  static constexpr float kFallTime = 0.8f;

  void onPhysicsStep() override;
  void onTriggerEnter(sky::Collider& other) override;
  void onTriggerExit(sky::Collider& other) override;
  bool broken() const { return broken_; }

 private:
  void hitBy(const PlayerController& runner);
  PlayerController* runner_ = nullptr;
  bool broken_ = false;
};

// Opens `door` for `time` seconds when the runner steps on it (a piece
// placed without its door yet does nothing).
class DoorSwitch : public sky::Component {
 public:
  sky::Ref<TimedDoor> door;
  PositiveFloat time{4.0f};
  void onTriggerEnter(sky::Collider& other) override;
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

void registerMechanics(sky::TypeRegistry& r);

}  // namespace skyhop

namespace sky {
template <>
struct FieldTraits<skyhop::PositiveFloat> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, skyhop::PositiveFloat& v) {
    v.value = r.readFloat();
    if (!(v.value > 0.0f)) r.fail("a number above 0");
  }
};
template <>
struct FieldTraits<skyhop::Direction> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, skyhop::Direction& v) {
    const Vec3 d = r.readVec3();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 1e-6f) || !std::isfinite(length))
      r.fail("a direction of more than zero length");
    else
      v.value = d / length;
  }
};
template <>
struct FieldTraits<skyhop::NonNegativeFloat> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, skyhop::NonNegativeFloat& v) {
    v.value = r.readFloat();
    if (!(v.value >= 0.0f)) r.fail("a number of 0 or more");
  }
};
}  // namespace sky
