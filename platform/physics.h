// Physics: colliders, rigid bodies, the character body, trigger volumes and
// queries. Every scene has its own physics world; components join the world
// of their object's scene when they are created and leave it when they are
// destroyed.
//
// Colliders follow their object's world placement (including a parent's
// moves) and its world scale; the world picks up changes to placement and to
// public fields before each physics step, each query and each character move.
// A collider takes part only while it is switched on and its object is active
// in the hierarchy and not being destroyed. A collider's layer is its
// object's layer.
//
// Trigger volumes never count for queries: overlapsSphere, raycast and
// raycast2D see solid colliders only, so a pick-up never reads as ground.
//
// Trigger hooks. After each world step the runtime compares the overlaps of
// pairs in which at least one side is a trigger and at least one side belongs
// to a body (a CharacterBody, or a collider on an object with a PhysicsBody).
// Every component of both objects that overrides onTriggerEnter /
// onTriggerExit gets exactly one call at the start and one at the end of each
// overlap, with the other side's collider. Hooks run after the step, exits
// before enters, pairs in the order the colliders joined the world (never by
// address), and for each pair first on the side that joined earlier.
// Components that are switched off, not yet started, or whose object is
// inactive or being destroyed get no call.
//   - One side switched off (its collider, its body, or its object made
//     inactive): the overlap ends at the next step, and the exit goes to the
//     components that are still on, on both sides (on an inactive object
//     there are none). Switching off and on again between two steps is not
//     seen.
//   - One side destroyed: the overlap ends silently; no exit is delivered to
//     either side, as the destroyed collider can no longer be handed to a
//     hook.
// Hooks may destroy objects, switch them off or reparent them; physics sees
// those changes at the next step.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sky {

// Objects on this layer are skipped by rays that use kDefaultRaycastLayers.
constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers{0xffffffffu};
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

namespace physics_detail {
struct ColliderEntry;
struct BodyEntry;
struct Access;
}  // namespace physics_detail

class PhysicsBody;

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Character, Box2D };

// Base of every collider; the type trigger hooks receive.
class Collider : public Component {
 public:
  // Detects overlaps without blocking anything.
  bool isTrigger = false;

  ~Collider() override;
  void onCreate() override;

  ColliderShape shape() const { return shape_; }
  // The PhysicsBody on this collider's object, if any.
  PhysicsBody* attachedBody() const;

 protected:
  explicit Collider(ColliderShape s) : shape_(s) {}

 private:
  friend struct physics_detail::Access;
  ColliderShape shape_;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

// A box of `size`, centred on `center` in the object's local frame.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  Vec3 size{1.0f, 1.0f, 1.0f};
  Vec3 center{0.0f, 0.0f, 0.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;
  Vec3 center{0.0f, 0.0f, 0.0f};
};

// A capsule along the object's local y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;
  float height = 2.0f;
  Vec3 center{0.0f, 0.0f, 0.0f};
};

// A rectangle in the world's x-y plane (the object's z is ignored), seen
// only by raycast2D.
class BoxCollider2D : public Collider {
 public:
  BoxCollider2D() : Collider(ColliderShape::Box2D) {}
  Vec2 size{1.0f, 1.0f};
  Vec2 offset{0.0f, 0.0f};
};

// A rigid body made of the solid colliders on its own object (not on its
// children). Kinematic bodies follow their object; things resting on them
// are carried by their motion. Dynamic bodies are simulated and write their
// placement back to the object; placing the object from code teleports the
// body, which keeps its velocity. A body of one collider turns about that
// collider's centre, one of several about the object's origin.
// Switched off, the body leaves the simulation and its colliders act as
// colliders without a body (they stay where the object is). A body without a
// solid collider does nothing.
class PhysicsBody : public Component {
 public:
  float mass = 1.0f;
  // Applied at the next step, or at once through setKinematic.
  bool isKinematic = false;
  bool useGravity = true;

  ~PhysicsBody() override;
  void onCreate() override;

  // Switching kinematic off hands the body to the simulation at once, with
  // the velocity its last kinematic motion gave it.
  void setKinematic(bool on);
  Vec3 velocity() const;
  // Ignored by kinematic bodies; kept for a body not yet in the world.
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  // A dynamic body at rest that the simulation has put to sleep.
  bool isSleeping() const;

 private:
  friend struct physics_detail::Access;
  physics_detail::BodyEntry* entry_ = nullptr;
  Vec3 pendingVelocity_{0.0f};
  bool hasPendingVelocity_ = false;
};

// An upright capsule moved only by move(): it sweeps through the world and
// slides along what it hits, and never passes through solid geometry,
// however far it moves in one call. Static, kinematic and dynamic colliders
// all block it; it pushes nothing, while dynamic bodies bounce off it as off
// a moving wall. The capsule keeps `skinWidth` of space to
// the surfaces it touches, climbs ledges up to `stepOffset` high, walks up
// slopes up to `slopeLimit` degrees and treats steeper ones as walls.
// The capsule ignores the object's rotation and scale; `center` is an offset
// in world axes from the object's position. Colliders on its own object do
// not block it.
//
// Switched off (setEnabled(false)) it takes part in no collision and no
// trigger, and move() does nothing; code may place the object directly
// meanwhile, and the next move starts from wherever the object is then. As
// the child of a moving object it is carried by the scene graph, and move()
// applies on top. To triggers it is a body with a capsule collider.
class CharacterBody : public Collider {
 public:
  CharacterBody() : Collider(ColliderShape::Character) {}
  float radius = 0.5f;
  float height = 2.0f;  // including both caps
  Vec3 center{0.0f, 0.0f, 0.0f};
  float skinWidth = 0.02f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees

  void move(Vec3 displacement);
  // The last move touched walkable ground below (a surface no steeper than
  // slopeLimit).
  bool isGrounded() const { return grounded_; }
  // The distance the last move actually covered, per second of frame time.
  Vec3 velocity() const { return velocity_; }

 private:
  friend struct physics_detail::Access;
  bool grounded_ = false;
  Vec3 velocity_{0.0f};
};

namespace physics {

struct RayHit {
  Collider* collider = nullptr;  // valid at least until the end of the frame
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

struct RayHit2D {
  Collider* collider = nullptr;
  Vec2 point{0.0f};
  Vec2 normal{0.0f};
  float distance = 0.0f;
};

// Queries in the active scene's world; false when there is none.
// Does a sphere overlap any solid collider on the given layers?
bool overlapsSphere(Vec3 center, float radius, LayerMask mask = kAllLayers);
// The nearest solid collider on the given layers along the ray (a ray that
// starts inside a collider does not hit that collider). `direction` need not
// be normalised; maxDistance may be kInfiniteDistance.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask = kDefaultRaycastLayers,
             RayHit* out = nullptr);
// The nearest BoxCollider2D on the given layers along a ray in the x-y plane;
// a ray that starts inside a box hits it at distance 0. Equal distances go
// to the collider created first.
bool raycast2D(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask = kDefaultRaycastLayers,
               RayHit2D* out = nullptr);

}  // namespace physics
}  // namespace sky
