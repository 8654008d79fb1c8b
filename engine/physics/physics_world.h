// A scene's physics world on Bullet. Components register here when they are
// created; the world keeps one entry per collider and per body, in the order
// they joined (their id), and mirrors the scene into Bullet before each step,
// query and character move.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene.h"
#include "platform/physics.h"

namespace sky::physics_detail {

class PhysicsWorld;

// What a collider currently is to the world.
enum class Role : std::uint8_t {
  None,  // switched off, inactive, or being destroyed
  Static,  // solid, without a body; in the Bullet world (kinematic once it has moved)
  Trigger,  // trigger without a body; never in the Bullet world
  Character,  // a CharacterBody's capsule; in the Bullet world as a kinematic body
  BodyChild,  // solid part of a PhysicsBody's shape
  BodyTrigger,  // trigger on an object with a PhysicsBody
  Flat,  // BoxCollider2D
};

// Colliders that move with a body (or are a character) and so look for
// overlaps themselves.
inline bool bodySide(Role r) { return r == Role::Character || r == Role::BodyChild || r == Role::BodyTrigger; }

struct ShapeKey {
  ColliderShape kind = ColliderShape::Box;
  float a = 0, b = 0, c = 0;
  Vec3 center{0.0f};
  Vec3 scale{1.0f};
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderEntry {
  PhysicsWorld* world = nullptr;
  Collider* comp = nullptr;  // null once the component is gone (freed at the next sync)
  std::uint64_t id = 0;
  ColliderShape kind = ColliderShape::Box;
  Role role = Role::None;
  BodyEntry* body = nullptr;  // the PhysicsBody on the same object, if any
  BodyEntry* owner = nullptr;  // the body this collider is part of right now
  bool trigger = false;
  bool inWorld = false;
  bool placed = false;  // placed at least once since it took its role
  bool movedStatic = false;  // a static collider that moved: kinematic from then on
  std::uint64_t placementSeen = 0;
  std::uint64_t scaleSeen = 0;
  Vec3 worldScale{1.0f};
  ShapeKey key;
  bool hasShape = false;
  std::unique_ptr<btCollisionShape> shape;
  // The collider's own Bullet object. In the Bullet world for Static and
  // Character; for triggers and body parts it only serves overlap tests.
  std::unique_ptr<btRigidBody> object;
  btTransform localOffset = btTransform::getIdentity();
  btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
};

struct BodyEntry {
  PhysicsWorld* world = nullptr;
  PhysicsBody* comp = nullptr;
  std::uint64_t id = 0;
  bool live = false;
  bool inWorld = false;
  bool dirty = true;  // the set or the shapes of its parts changed
  bool dynamic = false;
  float massSeen = 0.0f;
  bool gravitySeen = true;
  std::uint64_t placementSeen = 0;
  std::vector<ColliderEntry*> parts;  // its solid colliders, in id order
  // One part is simulated with its own shape, its centre folded into
  // `offset` (from the object's frame to the body's); more make a compound.
  std::unique_ptr<btCompoundShape> compound;
  btTransform offset = btTransform::getIdentity();
  std::unique_ptr<btRigidBody> rigid;
};

// Friend access to the components' private links.
struct Access {
  static ColliderEntry*& entry(Collider& c) { return c.entry_; }
  static BodyEntry*& entry(PhysicsBody& b) { return b.entry_; }
  static Vec3& pendingVelocity(PhysicsBody& b) { return b.pendingVelocity_; }
  static bool& hasPendingVelocity(PhysicsBody& b) { return b.hasPendingVelocity_; }
  static bool& grounded(CharacterBody& c) { return c.grounded_; }
  static Vec3& velocity(CharacterBody& c) { return c.velocity_; }
};

class PhysicsWorld final : public ScenePhysics {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void step(float dt) override;

  // The world of an object's scene, or of the active scene.
  static PhysicsWorld* of(const SceneObject& o);
  static PhysicsWorld* active();

  ColliderEntry* addCollider(Collider& c);
  void removeCollider(ColliderEntry* e);
  BodyEntry* addBody(PhysicsBody& b);
  void removeBody(BodyEntry* b);

  // Mirrors the scene's current state into Bullet.
  void sync();

  bool overlapsSphere(Vec3 center, float radius, LayerMask mask);
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, physics::RayHit* out);
  bool raycast2D(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask, physics::RayHit2D* out);
  void moveCharacter(ColliderEntry& e, CharacterBody& body, Vec3 displacement);

  // For the components.
  Vec3 velocityOf(const BodyEntry& b) const;
  Vec3 angularVelocityOf(const BodyEntry& b) const;
  void setVelocityOf(BodyEntry& b, Vec3 v);

  // Bullet's own world (null until the first 3D collider or body).
  btDiscreteDynamicsWorld* bullet() const { return world_.get(); }
  std::size_t overlapCount() const { return overlaps_.size(); }

  // Filtering of world members in queries and sweeps.
  static constexpr int kColliderTag = 1;
  static constexpr int kBodyTag = 2;
  static const SceneObject* objectOf(const btCollisionObject* o);
  static Collider* colliderOf(const btCollisionObject* o, int childIndex);

 private:
  struct Overlap {
    std::uint64_t a, b;  // ids, a < b
    Ref<Collider> ca, cb;
  };
  struct Event {
    bool enter;
    Ref<Collider> a, b;
  };

  void ensureBullet();
  void syncCollider(ColliderEntry& e);
  void leaveRole(ColliderEntry& e);
  void enterRole(ColliderEntry& e, Role role, BodyEntry* owner);
  void rebuildShape(ColliderEntry& e, const ShapeKey& key);
  // `moving`: a character's own move, which dynamic bodies feel as motion;
  // any other new placement of a character is a jump without velocity.
  void place(ColliderEntry& e, bool moving = false);
  void syncBody(BodyEntry& b);
  void rebuildBody(BodyEntry& b);
  void setupBodyMode(BodyEntry& b);
  void addToWorld(btRigidBody& rb, bool dynamic);
  void writeBack();
  void findOverlaps();
  void dispatchTriggers();
  void deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
  bool overlapping(ColliderEntry& x, ColliderEntry& y);

  Scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // id order
  std::vector<std::unique_ptr<BodyEntry>> bodies_;  // id order
  std::uint64_t nextId_ = 1;
  bool garbage_ = false;
  bool linksDirty_ = false;

  // Rebuilt by each sync.
  std::vector<ColliderEntry*> bodySide_;  // characters and colliders of live bodies
  std::vector<ColliderEntry*> triggers_;  // live triggers
  std::vector<ColliderEntry*> statics_;  // live solid colliders without a body

  std::vector<Overlap> overlaps_, current_;
  std::vector<Event> events_, enters_;
  bool dispatching_ = false;
};

}  // namespace sky::physics_detail
