// The scene's physics world: Bullet set up on demand, colliders and bodies
// registered as they appear, one fixed step at a time.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "platform/scene_object.h"

namespace sky::physics_detail {

// Ties scene components to Bullet objects and advances them by one step. Adding a collider or body
// only records an entry; its shape and rigid body are made later by sync, which step runs first. A
// step then simulates, copies moved dynamic bodies back to their scene objects, and ends with
// overlap finding and trigger dispatch. Removal clears an entry's comp but keeps the entry in its
// list until the next sync erases it, so raw pointers to it hold until then.
PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}

// Registered components lose their link first, so none points to a freed entry. Bodies are freed
// before colliders because a rigid body may use a shape that a collider entry owns. The Bullet
// parts then go in reverse order of creation, since each may point to an earlier one.
PhysicsWorld::~PhysicsWorld() {
  for (auto& e : colliders_) {
    if (e->comp) Access::entry(*e->comp) = nullptr;
    if (e->inWorld) world_->removeRigidBody(e->object.get());
  }
  for (auto& b : bodies_) {
    if (b->comp) Access::entry(*b->comp) = nullptr;
    if (b->inWorld) world_->removeRigidBody(b->rigid.get());
  }
  bodies_.clear();
  colliders_.clear();
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
}

// Null when the scene has no physics or physics of another type.
PhysicsWorld* PhysicsWorld::of(const SceneObject& o) { return dynamic_cast<PhysicsWorld*>(o.scene().physics()); }

PhysicsWorld* PhysicsWorld::active() {
  Scene* s = activeScene();
  return s ? dynamic_cast<PhysicsWorld*>(s->physics()) : nullptr;
}

// Does nothing once the world exists. A scene with only 2D colliders never gets one, hence the
// null checks on world_ in step and the queries.
void PhysicsWorld::ensureBullet() {
  if (world_) return;
  // Pools sized for a level; Bullet falls back to the heap beyond them.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Only what moved gets a new box; placements are synced explicitly.
  world_->setForceUpdateAllAabbs(false);
}

// ---------------------------------------------------------------------------
// Registration

ColliderEntry* PhysicsWorld::addCollider(Collider& c) {
  auto e = std::make_unique<ColliderEntry>();
  e->world = this;
  e->comp = &c;
  // Colliders and bodies share one growing counter, and entries are appended, so both lists stay
  // in id order.
  e->id = nextId_++;
  e->kind = c.shape();
  if (e->kind != ColliderShape::Box2D) ensureBullet();
  colliders_.push_back(std::move(e));
  linksDirty_ = true;
  return colliders_.back().get();
}

void PhysicsWorld::removeCollider(ColliderEntry* e) {
  leaveRole(*e);
  e->comp = nullptr;
  e->body = nullptr;
  garbage_ = true;
}

BodyEntry* PhysicsWorld::addBody(PhysicsBody& b) {
  ensureBullet();
  auto e = std::make_unique<BodyEntry>();
  e->world = this;
  e->comp = &b;
  e->id = nextId_++;
  bodies_.push_back(std::move(e));
  linksDirty_ = true;
  return bodies_.back().get();
}

void PhysicsWorld::removeBody(BodyEntry* b) {
  for (auto& e : colliders_) {
    if (e->body != b) continue;
    // A switched-off collider is linked through body but has no owner, so it has no role to leave.
    if (e->owner == b) leaveRole(*e);
    e->body = nullptr;
  }
  if (b->inWorld) world_->removeRigidBody(b->rigid.get());
  b->inWorld = false;
  b->parts.clear();
  b->comp = nullptr;
  garbage_ = true;
  linksDirty_ = true;
}

// ---------------------------------------------------------------------------
// Stepping

void PhysicsWorld::step(float dt) {
  if (dispatching_) return;
  sync();
  if (world_) {
    // Zero substeps makes Bullet advance by exactly dt, without its own time accumulator.
    world_->stepSimulation(dt, 0, dt);
    // Bullet refreshes boxes before it moves the bodies, so they are refreshed again for later
    // queries.
    world_->updateAabbs();
    writeBack();
  }
  findOverlaps();
  dispatchTriggers();
}

void PhysicsWorld::writeBack() {
  for (auto& bp : bodies_) {
    BodyEntry& b = *bp;
    if (!b.live || !b.inWorld || !b.dynamic || !b.rigid->isActive()) continue;
    SceneObject& o = b.comp->object();
    // The inverse of what syncBody applies: with an offset of (0, 1, 0) and an unrotated body at
    // (5, 3, 0), the object goes to (5, 2, 0).
    const btTransform t = b.rigid->getWorldTransform() * b.offset.inverse();
    o.setPosition(vec(t.getOrigin()));
    o.setRotation(quat(t.getRotation()));
    // Recorded so that the next syncBody does not take this write for a teleport.
    b.placementSeen = o.placementVersion();
  }
  // Colliders that moved with the bodies (their parts, triggers on them,
  // and anything below them in the scene graph).
  for (auto* list : {&bodySide_, &triggers_, &statics_})
    for (ColliderEntry* e : *list)
      if (e->comp->object().placementVersion() != e->placementSeen) place(*e);
}

// ---------------------------------------------------------------------------
// Bodies

Vec3 PhysicsWorld::velocityOf(const BodyEntry& b) const {
  if (b.rigid && b.inWorld) return vec(b.rigid->getLinearVelocity());
  return Access::pendingVelocity(*b.comp);
}

Vec3 PhysicsWorld::angularVelocityOf(const BodyEntry& b) const {
  if (b.rigid && b.inWorld) return vec(b.rigid->getAngularVelocity());
  return Vec3(0.0f);
}

void PhysicsWorld::setVelocityOf(BodyEntry& b, Vec3 v) {
  if (b.rigid && b.inWorld && b.dynamic) {
    b.rigid->setLinearVelocity(bt(v));
    b.rigid->activate(true);
    return;
  }
  if (b.rigid && b.inWorld) return;  // kinematic: its motion decides
  // Kept on the component until setupBodyMode hands it to a dynamic body.
  Access::pendingVelocity(*b.comp) = v;
  Access::hasPendingVelocity(*b.comp) = true;
}

// ---------------------------------------------------------------------------
// Lookups from Bullet objects

const SceneObject* PhysicsWorld::objectOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderTag) {
    const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    return e->comp ? &e->comp->object() : nullptr;
  }
  if (o->getUserIndex() == kBodyTag) {
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    return b->comp ? &b->comp->object() : nullptr;
  }
  return nullptr;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderTag) return static_cast<const ColliderEntry*>(o->getUserPointer())->comp;
  if (o->getUserIndex() == kBodyTag) {
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    // rebuildBody adds compound children in the order of parts, so the child index is also the
    // index here. A single part has no compound, and an index of -1 falls back to the first part.
    if (b->parts.empty()) return nullptr;
    if (b->parts.size() > 1 && childIndex >= 0 && childIndex < static_cast<int>(b->parts.size()))
      return b->parts[childIndex]->comp;
    return b->parts.front()->comp;
  }
  return nullptr;
}

}  // namespace sky::physics_detail
