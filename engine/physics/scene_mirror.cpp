// Mirroring the scene into Bullet before each step: which role each
// collider plays, its shape, where it is, and the bodies' mass and mode.
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/scene_object.h"

namespace sky::physics_detail {
namespace {

// Broadphase groups: fixed things (static, kinematic, characters) only pair
// with dynamic bodies, so Bullet never tests two fixed things against each
// other. Queries and sweeps filter with their own callbacks.
constexpr int kGroupFixed = 1 << 6;
constexpr int kGroupDynamic = 1 << 7;

// Lower limit for half extents and radii in rebuildShape, so that a size or scale of zero still
// gives a usable shape.
constexpr float kMinExtent = 1e-3f;
constexpr float kBoxMargin = 0.04f;

// An object waiting to be destroyed already counts as gone, so its colliders and bodies leave the
// simulation at the next sync.
bool isLive(const Component& c) {
  const SceneObject& o = c.object();
  return c.enabled() && o.activeInHierarchy() && !o.destroyPending();
}

// The lengths of the matrix columns, which rotation leaves alone: a scale of 2 on x, turned a
// quarter about z, gives the column (0, 2, 0) and still 2. The sign of a mirrored axis is lost.
Vec3 scaleOf(const SceneObject& o) {
  const Mat4& m = o.worldMatrix();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// A size or offset that is not a number (set from code) falls back to a
// harmless value instead of poisoning Bullet's trees.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vec3 finiteOr(Vec3 v, float fallback) {
  return {finiteOr(v.x, fallback), finiteOr(v.y, fallback), finiteOr(v.z, fallback)};
}

}  // namespace

// The order matters: dead entries go first because everything after reads comp, links and liveness
// come next because syncCollider picks roles by them, and bodies come last because their colliders
// may have marked them dirty.
void PhysicsWorld::sync() {
  if (garbage_) {
    std::erase_if(colliders_, [](const auto& e) { return e->comp == nullptr; });
    std::erase_if(bodies_, [](const auto& b) { return b->comp == nullptr; });
    garbage_ = false;
  }
  if (linksDirty_) {
    for (auto& e : colliders_) {
      // Characters and 2D boxes never become part of a body, so their link stays null.
      if (e->kind == ColliderShape::Character || e->kind == ColliderShape::Box2D) continue;
      BodyEntry* found = nullptr;
      for (auto& b : bodies_)
        if (&b->comp->object() == &e->comp->object()) {
          found = b.get();
          break;
        }
      e->body = found;
    }
    linksDirty_ = false;
  }
  for (auto& b : bodies_) b->live = isLive(*b->comp);

  // These lists hold raw entry pointers and are filled again by syncCollider, in id order.
  bodySide_.clear();
  triggers_.clear();
  statics_.clear();
  for (auto& e : colliders_) syncCollider(*e);
  for (auto& b : bodies_) syncBody(*b);
}

// Works out the shape and role the component asks for now and compares them with what the entry
// has. On a difference the collider leaves its old role and enters the new one; after that it is
// placed if it is new in the role or its object has moved.
void PhysicsWorld::syncCollider(ColliderEntry& e) {
  Collider& c = *e.comp;
  SceneObject& o = c.object();
  const bool live = isLive(c);
  if (e.kind == ColliderShape::Box2D) {
    // Flat colliders need no shape or placement here, as raycast2D reads the component itself.
    e.role = live ? Role::Flat : Role::None;
    return;
  }
  if (e.kind != ColliderShape::Character && o.placementVersion() != e.scaleSeen) {
    // Rotating an object wobbles the lengths of its axes in the last bits;
    // only a real change of scale rebuilds the shape.
    const Vec3 s = scaleOf(o);
    // The tolerance grows with the scale: 0.001 at a scale of 10, 0.0001 at 1 or below. The
    // comparison is with the scale last used, so slow growth adds up until it triggers a rebuild.
    if (glm::any(glm::greaterThan(glm::abs(s - e.worldScale), 1e-4f * glm::max(glm::abs(e.worldScale), Vec3(1.0f)))))
      e.worldScale = s;
    e.scaleSeen = o.placementVersion();
  }
  ShapeKey key;
  key.kind = e.kind;
  key.scale = e.worldScale;
  switch (e.kind) {
    case ColliderShape::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      // A NaN in the key would also never equal itself and so would rebuild the shape at every
      // sync.
      const Vec3 size = finiteOr(b.size, 1.0f);
      key.a = size.x;
      key.b = size.y;
      key.c = size.z;
      key.center = finiteOr(b.center, 0.0f);
      break;
    }
    case ColliderShape::Sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      key.a = finiteOr(s.radius, 0.5f);
      key.center = finiteOr(s.center, 0.0f);
      break;
    }
    case ColliderShape::Capsule: {
      const auto& s = static_cast<const CapsuleCollider&>(c);
      key.a = finiteOr(s.radius, 0.5f);
      key.b = finiteOr(s.height, 2.0f);
      key.center = finiteOr(s.center, 0.0f);
      break;
    }
    case ColliderShape::Character: {
      const auto& s = static_cast<const CharacterBody&>(c);
      key.a = finiteOr(s.radius, 0.5f);
      key.b = finiteOr(s.height, 2.0f);
      key.center = s.center;
      // A character's capsule ignores the scale of its object.
      key.scale = Vec3(1.0f);
      break;
    }
    case ColliderShape::Box2D: break;
  }
  const bool isChar = e.kind == ColliderShape::Character;
  const bool trig = !isChar && c.isTrigger;
  // A body that is switched off owns nothing, so its colliders act as Static or Trigger until it
  // is live again.
  BodyEntry* owner = (!isChar && e.body && e.body->live) ? e.body : nullptr;
  Role want = Role::None;
  if (live) {
    if (isChar)
      want = Role::Character;
    else if (owner)
      want = trig ? Role::BodyTrigger : Role::BodyChild;
    else
      want = trig ? Role::Trigger : Role::Static;
  }
  const bool reshape = !e.hasShape || !(key == e.key);
  // A changed shape on a collider that is off is left alone; the key still differs when it comes
  // back, and the shape is built then.
  if ((reshape && want != Role::None) || want != e.role || owner != e.owner || trig != e.trigger) {
    // Has to come before rebuildShape, which frees the old shape while the Bullet world or a
    // body's compound may still be using it.
    leaveRole(e);
    if (want != Role::None) {
      if (reshape) rebuildShape(e, key);
      e.trigger = trig;
      enterRole(e, want, want == Role::BodyChild || want == Role::BodyTrigger ? owner : nullptr);
    }
  }
  if (e.role == Role::None) return;
  if (!e.placed || o.placementVersion() != e.placementSeen) place(e);
  // A trigger on a body goes into two lists, this one and triggers_.
  if (bodySide(e.role)) bodySide_.push_back(&e);
  if (e.role == Role::Trigger || e.role == Role::BodyTrigger) triggers_.push_back(&e);
  if (e.role == Role::Static) statics_.push_back(&e);
}

// Builds a Bullet shape from the key with the scale already applied, and makes the collider's
// Bullet object on first use. The entry must have left its role before this.
void PhysicsWorld::rebuildShape(ColliderEntry& e, const ShapeKey& key) {
  std::unique_ptr<btCollisionShape> shape;
  const Vec3 s = glm::abs(key.scale);
  Vec3 offset = key.center * key.scale;
  switch (key.kind) {
    case ColliderShape::Box: {
      // Bullet takes half extents: a size of (2, 1, 0) at scale (1, 3, 1) gives (1, 1.5, 0.001),
      // the flat side raised to the minimum.
      const Vec3 half = glm::max(glm::abs(Vec3(key.a, key.b, key.c)) * s * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(bt(half));
      // A thin box keeps its size: the rounded margin never exceeds half of it.
      box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      shape = std::make_unique<btSphereShape>(std::max(std::abs(key.a) * std::max({s.x, s.y, s.z}), kMinExtent));
      break;
    case ColliderShape::Capsule:
    case ColliderShape::Character: {
      const float r = std::max(std::abs(key.a) * std::max(s.x, s.z), kMinExtent);
      const float h = std::abs(key.b) * s.y;
      // Bullet wants the height without the round ends: radius 0.5 and height 2 leave 1. A height
      // below twice the radius leaves 0, which is a sphere.
      shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
      // place adds a character's centre to the object's position itself, so it must not be counted
      // twice.
      if (key.kind == ColliderShape::Character) offset = Vec3(0.0f);
      break;
    }
    case ColliderShape::Box2D: return;
  }
  if (!e.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e);
    e.object->setUserIndex(kColliderTag);
  } else {
    e.object->setCollisionShape(shape.get());
  }
  // The old shape is freed here, after the object has been switched to the new one.
  e.shape = std::move(shape);
  e.localOffset.setIdentity();
  e.localOffset.setOrigin(bt(offset));
  e.key = key;
  e.hasShape = true;
}

// Undoes what the current role set up in Bullet and in the owning body. Calling it again does
// nothing more, because the role is then None.
void PhysicsWorld::leaveRole(ColliderEntry& e) {
  switch (e.role) {
    case Role::Static:
    case Role::Character:
      if (e.inWorld) world_->removeRigidBody(e.object.get());
      e.inWorld = false;
      break;
    case Role::BodyChild:
      if (BodyEntry* b = e.owner) {
        std::erase(b->parts, &e);
        // The child is found by its shape pointer, so the old shape must still exist. Without a
        // matching child nothing is removed.
        if (b->compound) b->compound->removeChildShape(e.shape.get());
        // The body may use this very shape: out of the world until rebuilt.
        if (b->inWorld) world_->removeRigidBody(b->rigid.get());
        b->inWorld = false;
        b->dirty = true;
      }
      break;
    default: break;
  }
  e.role = Role::None;
  e.owner = nullptr;
  // Makes the next place count as a first placement rather than a movement.
  e.placed = false;
}

// Sets the links and collision flags for the role; entering the Bullet world is left to place. The
// shape must exist by now, since the Bullet object is made along with it.
void PhysicsWorld::enterRole(ColliderEntry& e, Role role, BodyEntry* owner) {
  e.role = role;
  e.owner = owner;
  e.placed = false;
  btRigidBody& rb = *e.object;
  // The same Bullet object serves one role after another, so flags from the previous role are
  // cleared first.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  switch (role) {
    case Role::Static:
      // movedStatic outlives a change of role, so a collider that once moved comes back as
      // kinematic.
      if (e.movedStatic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        rb.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
      }
      break;
    case Role::Character:
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.forceActivationState(DISABLE_DEACTIVATION);
      break;
    case Role::BodyChild: {
      rb.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      auto& parts = owner->parts;
      // Keeps parts in id order whatever the order of joining: id 5 goes between 3 and 7.
      parts.insert(std::upper_bound(parts.begin(), parts.end(), &e,
                                    [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; }),
                   &e);
      owner->dirty = true;
      break;
    }
    default:
      rb.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      break;
  }
}

// Moves the collider's Bullet object to where its scene object is now, adds it to the world if its
// role belongs there, and records the placement version so that sync can skip it until the next
// change.
void PhysicsWorld::place(ColliderEntry& e, bool moving) {
  SceneObject& o = e.comp->object();
  btTransform t;
  if (e.kind == ColliderShape::Character) {
    t.setIdentity();
    // Only the position is used, so the capsule stays upright however the object is turned.
    t.setOrigin(bt(o.position() + static_cast<const CharacterBody&>(*e.comp).center));
  } else {
    t = transformOf(o) * e.localOffset;
  }
  btRigidBody& rb = *e.object;
  // Placed before in this same role, so this call is a real movement.
  const bool moved = e.placed;
  if (e.role == Role::Static || e.role == Role::Character) {
    if (e.role == Role::Static && moved && !e.movedStatic) {
      // A collider that moves is kinematic from now on, so that what rests
      // on it is carried by its motion.
      if (e.inWorld) world_->removeRigidBody(&rb);
      e.inWorld = false;
      e.movedStatic = true;
      rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.forceActivationState(DISABLE_DEACTIVATION);
    }
    rb.setWorldTransform(t);
    // Bullet derives a kinematic object's velocity from the gap between this transform and the
    // world transform. Setting both means no motion; leaving the old one means that a shift of 0.1
    // over a step of 0.02 is felt as a speed of 5.
    if (!moved || (e.role == Role::Character && !moving)) rb.setInterpolationWorldTransform(t);
    if (!e.inWorld) {
      addToWorld(rb, false);
      e.inWorld = true;
    } else {
      // Queries may follow before the next step, so the broadphase box is updated at once.
      world_->updateSingleAabb(&rb);
    }
  } else {
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
  }
  // Kept for each role, since triggers and body parts have no box of their own in the broadphase.
  e.shape->getAabb(t, e.aabbMin, e.aabbMax);
  e.placed = true;
  e.placementSeen = o.placementVersion();
}

// Mass and collision flags must be set before this, because Bullet looks at them when a body
// joins. The caller keeps inWorld up to date.
void PhysicsWorld::addToWorld(btRigidBody& rb, bool dynamic) {
  if (dynamic)
    world_->addRigidBody(&rb, kGroupDynamic, kGroupFixed | kGroupDynamic);
  else
    world_->addRigidBody(&rb, kGroupFixed, kGroupDynamic);
}

// Brings one body in line with its component: out of the world when not live, rebuilt when its
// parts changed, set up again when its mode, mass or gravity changed, and moved when its object
// was. Runs after the colliders, so parts is complete.
void PhysicsWorld::syncBody(BodyEntry& b) {
  if (!b.live) {
    if (b.inWorld) world_->removeRigidBody(b.rigid.get());
    b.inWorld = false;
    return;
  }
  const PhysicsBody& pb = *b.comp;
  if (b.dirty) {
    rebuildBody(b);
  } else if (b.inWorld && (pb.isKinematic == b.dynamic ||
                           (b.dynamic && (pb.mass != b.massSeen || pb.useGravity != b.gravitySeen)))) {
    // Group, mask and gravity are taken on joining the world, so the body has to leave and join
    // again for new settings to apply.
    world_->removeRigidBody(b.rigid.get());
    setupBodyMode(b);
    addToWorld(*b.rigid, b.dynamic);
  }
  // A body without solid parts never joins the world.
  if (!b.inWorld) return;
  SceneObject& o = pb.object();
  if (o.placementVersion() != b.placementSeen) {
    // Placed from code (or carried by a parent): a dynamic body is teleported
    // and keeps its velocity; a kinematic one moves there over the next step.
    const btTransform t = transformOf(o) * b.offset;
    b.rigid->setWorldTransform(t);
    if (b.dynamic) {
      b.rigid->setInterpolationWorldTransform(t);
      b.rigid->activate(true);
    }
    world_->updateSingleAabb(b.rigid.get());
    b.placementSeen = o.placementVersion();
  }
}

// Gives the rigid body a shape made of its current parts and puts it back into the world at the
// object's placement.
void PhysicsWorld::rebuildBody(BodyEntry& b) {
  if (b.inWorld) world_->removeRigidBody(b.rigid.get());
  b.inWorld = false;
  b.dirty = false;
  // Nothing to simulate yet; enterRole marks the body dirty again when a part arrives.
  if (b.parts.empty()) return;
  btCollisionShape* shape = nullptr;
  if (b.parts.size() == 1) {
    shape = b.parts.front()->shape.get();
    // Bullet takes a body's origin as its centre of mass, so a single off-centre part turns about
    // its own centre. With several parts it is the object's origin.
    b.offset = b.parts.front()->localOffset;
  } else {
    // No child tree: a flat list costs no allocation per query.
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, 4);
    // Refilled from scratch so that child indices match parts, which colliderOf relies on.
    while (b.compound->getNumChildShapes() > 0)
      b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (ColliderEntry* p : b.parts) b.compound->addChildShape(p->localOffset, p->shape.get());
    shape = b.compound.get();
    b.offset.setIdentity();
  }
  if (!b.rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_angularDamping = 0.05f;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(kBodyTag);
  }
  b.rigid->setCollisionShape(shape);
  // Needs the new shape in place, as inertia and sweep sizes are computed from it.
  setupBodyMode(b);
  const btTransform t = transformOf(b.comp->object()) * b.offset;
  b.rigid->setWorldTransform(t);
  // Both transforms are set, so joining the world does not look like a movement.
  b.rigid->setInterpolationWorldTransform(t);
  b.placementSeen = b.comp->object().placementVersion();
  addToWorld(*b.rigid, b.dynamic);
  b.inWorld = true;
}

// Applies the component's mode, mass and gravity to the rigid body. Both callers take the body out
// of the world first and add it again afterwards.
void PhysicsWorld::setupBodyMode(BodyEntry& b) {
  PhysicsBody& pb = *b.comp;
  btRigidBody& rb = *b.rigid;
  const bool dynamic = !pb.isKinematic;
  if (dynamic) {
    // Bullet reads a mass of 0 as immovable, so a dynamic body gets at least 0.001.
    const float mass = std::max(pb.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    rb.setMassProps(mass, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() &
                         ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
    rb.updateInertiaTensor();
    if (pb.useGravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      // The flag keeps the world's gravity from being applied on joining, but a value set earlier
      // would remain, so it is cleared here.
      rb.setGravity(btVector3(0, 0, 0));
    }
    // Forced, because a plain state change would not override the DISABLE_DEACTIVATION left from a
    // kinematic phase.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
    // Fast bodies are swept so that they do not pass through thin floors.
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = hi - lo;
    const float minExt = std::min({ext.x(), ext.y(), ext.z()});
    // For a slab 1 by 0.2 by 1, sweeping starts once a step moves it more than 0.1, with a sphere
    // of radius 0.08.
    rb.setCcdMotionThreshold(0.5f * minExt);
    rb.setCcdSweptSphereRadius(0.4f * minExt);
    if (Access::hasPendingVelocity(pb)) {
      rb.setLinearVelocity(bt(Access::pendingVelocity(pb)));
      // Handed over once; later changes of mass or gravity keep the velocity the body has by then.
      Access::hasPendingVelocity(pb) = false;
    }
  } else {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    // Setting a mass of 0 makes Bullet mark the body static, so that flag is removed after it.
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.updateInertiaTensor();
    rb.forceActivationState(DISABLE_DEACTIVATION);
  }
  b.dynamic = dynamic;
  // The raw mass is stored, not the raised one; otherwise a mass of 0 would look changed at every
  // sync.
  b.massSeen = pb.mass;
  b.gravitySeen = pb.useGravity;
}

}  // namespace sky::physics_detail
