#pragma once

namespace sky {

// Registers the physics component types with the scene loader and installs
// the physics world factory (installPhysics), so that every scene made from
// then on has a world. Safe to call more than once.
void registerPhysicsTypes();

// Only the factory: scenes made from then on get a physics world.
void installPhysics();

}  // namespace sky
