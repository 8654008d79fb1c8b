// The particle pool behind the effects: bounded, timed by age, fed by
// emitters on triggers and by animation states.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/render/register.h"
#include "tests/physics/physics_support.h"

namespace {

using sky::Effect;
using sky::render::ParticlePool;

// Spawns effects at chosen times and asks the pool what is alive at others; time is an argument,
// so the first two tests need no running clock. The last test uses the shared pool with a physics
// world and the game clock, and clears it at both ends because the pool outlives the test.
TEST(Particles, BurstsLiveTheirLifeAndThePoolNeverGrows) {
  ParticlePool pool;
  pool.spawn(Effect::Dust, {0, 0, 0}, 10.0f);
  pool.spawn(Effect::Puff, {1, 0, 0}, 10.0f);
  const int both = pool.liveCount(10.01f);
  EXPECT_GT(both, 10);
  EXPECT_EQ(pool.liveCount(9.0f), 0) << "not yet born";
  EXPECT_EQ(pool.liveCount(12.0f), 0) << "all faded after two seconds";
  // A flood overwrites the oldest: the pool holds at most its capacity.
  for (int i = 0; i < 40; ++i) pool.spawn(Effect::Confetti, {0, 0, 0}, 20.0f);
  // Equality, not just an upper bound: the forty bursts must really fill the pool for the
  // overwriting to be exercised.
  EXPECT_EQ(pool.liveCount(20.01f), static_cast<int>(ParticlePool::kCapacity));
  pool.spawn(Effect::None, {0, 0, 0}, 20.0f);
  EXPECT_EQ(pool.liveCount(20.01f), static_cast<int>(ParticlePool::kCapacity));
  pool.clear();
  EXPECT_EQ(pool.liveCount(20.01f), 0);
}

TEST(Particles, APoofShakesTheViewBriefly) {
  ParticlePool pool;
  EXPECT_EQ(pool.shake(5.0f), 0.0f);
  pool.spawn(Effect::Poof, {0, 0, 0}, 5.0f);
  // Sampled 0.05, 0.3 and 0.5 seconds after the spawn: the shake weakens, is still there, then is
  // exactly zero.
  EXPECT_GT(pool.shake(5.05f), pool.shake(5.3f));
  EXPECT_GT(pool.shake(5.3f), 0.0f);
  EXPECT_EQ(pool.shake(5.5f), 0.0f);
}

class ParticleEmitters : public physics_test::World {};

TEST_F(ParticleEmitters, ATriggerPlaysForItsTagOnlyAtItsOwnPlaceOrTheOthers) {
  sky::registerRenderTypes();
  ParticlePool& pool = sky::render::particlePool();
  pool.clear();
  auto& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* fx = zone.object().add<sky::ParticleEmitter>();
  fx->effect = Effect::Burst;
  fx->triggerTag = "Player";
  auto& crate = box("Crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
  crate.object().add<sky::PhysicsBody>();
  // One run of frames lets the crate fall from y 5 into the zone.
  frames(60);
  EXPECT_EQ(pool.liveCount(sky::gameClock().unscaledTime()), 0) << "an untagged body passes unnoticed";
  auto& player = box("Player", {0.2f, 5, 0}, {0.5f, 0.5f, 0.5f});
  player.object().setTag("Player");
  player.object().add<sky::PhysicsBody>();
  const float before = sky::gameClock().unscaledTime();
  frames(60);
  EXPECT_GT(pool.liveCount(before + 0.05f) + pool.liveCount(sky::gameClock().unscaledTime()), 0);
  bool atZone = false;
  // The zone is at y 0, so its burst starts at 2.2. One played at the player, who enters from
  // above the zone's centre, would start higher.
  for (const auto& p : pool.particles())
    if (p.life > 0.0f && std::abs(p.origin.y - 2.2f) < 0.01f) atZone = true;  // bursts rise from 2.2 above
  EXPECT_TRUE(atZone) << "played at the zone, not at the character";
  pool.clear();
}

}  // namespace
