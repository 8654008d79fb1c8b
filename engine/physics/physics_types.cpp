/*
 * Makes physics available to scenes in two parts: a factory that gives a scene its physics world,
 * and the type registry entries that tie component and field names to C++ members.
 * registerPhysicsTypes does both, while installPhysics sets only the factory. It must run before
 * the scenes that need physics are made.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace sky {

void installPhysics() {
  // Each scene owns its own world. Making one is cheap, since the constructor only keeps the scene
  // and Bullet is set up by the first body or non-2D collider.
  Scene::setPhysicsFactory([](Scene& s) { return std::make_unique<physics_detail::PhysicsWorld>(s); });
}

void registerPhysicsTypes() {
  auto& r = typeRegistry();
  r.component<BoxCollider>("BoxCollider")
      .field("size", &BoxCollider::size)
      .field("center", &BoxCollider::center)
      .field<bool>("isTrigger", &BoxCollider::isTrigger);
  r.component<SphereCollider>("SphereCollider")
      .field("radius", &SphereCollider::radius)
      .field("center", &SphereCollider::center)
      .field<bool>("isTrigger", &SphereCollider::isTrigger);
  r.component<CapsuleCollider>("CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("center", &CapsuleCollider::center)
      .field<bool>("isTrigger", &CapsuleCollider::isTrigger);
  r.component<BoxCollider2D>("BoxCollider2D")
      .field("size", &BoxCollider2D::size)
      .field("offset", &BoxCollider2D::offset)
      .field<bool>("isTrigger", &BoxCollider2D::isTrigger);
  r.component<PhysicsBody>("PhysicsBody")
      .field("mass", &PhysicsBody::mass)
      .field("isKinematic", &PhysicsBody::isKinematic)
      .field("useGravity", &PhysicsBody::useGravity);
  r.component<CharacterBody>("CharacterBody")
      .field("radius", &CharacterBody::radius)
      .field("height", &CharacterBody::height)
      .field("center", &CharacterBody::center)
      .field("skinWidth", &CharacterBody::skinWidth)
      .field("stepOffset", &CharacterBody::stepOffset)
      .field("slopeLimit", &CharacterBody::slopeLimit);
  installPhysics();
}

}  // namespace sky
