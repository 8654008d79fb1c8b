// The physics components' side of the world link, and the query functions.
#include "engine/physics/physics_world.h"

namespace sky {

using physics_detail::PhysicsWorld;

Collider::~Collider() {
  // A world that dies first clears entry_, so this never calls into a destroyed world.
  if (entry_) entry_->world->removeCollider(entry_);
}

void Collider::onCreate() {
  // Already registered: a second call must not add a second entry for the same component.
  if (entry_) return;
  // In a scene without a physics world entry_ stays null, and the component takes no part in
  // physics.
  if (PhysicsWorld* w = PhysicsWorld::of(object())) entry_ = w->addCollider(*this);
}

PhysicsBody* Collider::attachedBody() const { return object().get<PhysicsBody>(); }

PhysicsBody::~PhysicsBody() {
  if (entry_) entry_->world->removeBody(entry_);
}

void PhysicsBody::onCreate() {
  if (entry_) return;
  if (PhysicsWorld* w = PhysicsWorld::of(object())) entry_ = w->addBody(*this);
}

void PhysicsBody::setKinematic(bool on) {
  isKinematic = on;
  if (entry_) entry_->world->sync();
}

// Until the body is registered this reads back what setVelocity stored.
Vec3 PhysicsBody::velocity() const { return entry_ ? entry_->world->velocityOf(*entry_) : pendingVelocity_; }

void PhysicsBody::setVelocity(Vec3 v) {
  if (entry_) {
    entry_->world->setVelocityOf(*entry_, v);
  } else {
    pendingVelocity_ = v;
    // The flag tells a requested velocity of zero from no request at all.
    hasPendingVelocity_ = true;
  }
}

Vec3 PhysicsBody::angularVelocity() const { return entry_ ? entry_->world->angularVelocityOf(*entry_) : Vec3(0.0f); }

bool PhysicsBody::isSleeping() const {
  // False also for a body that is unregistered, out of the world or not dynamic.
  return entry_ && entry_->inWorld && entry_->dynamic && entry_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void CharacterBody::move(Vec3 displacement) {
  // Without an entry the move is dropped, not kept for later.
  if (auto* e = physics_detail::Access::entry(*this)) e->world->moveCharacter(*e, *this, displacement);
}

namespace physics {

bool overlapsSphere(Vec3 center, float radius, LayerMask mask) {
  PhysicsWorld* w = PhysicsWorld::active();
  // With no active scene or no world the answer is false, as for a miss.
  return w && w->overlapsSphere(center, radius, mask);
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit* out) {
  PhysicsWorld* w = PhysicsWorld::active();
  return w && w->raycast(origin, direction, maxDistance, mask, out);
}

bool raycast2D(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask, RayHit2D* out) {
  PhysicsWorld* w = PhysicsWorld::active();
  return w && w->raycast2D(origin, direction, maxDistance, mask, out);
}

}  // namespace physics
}  // namespace sky
