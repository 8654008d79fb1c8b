// The particle pool behind playEffect(): a fixed array written round, so
// effects never allocate. A particle's place, size and fade follow from its
// age alone (no stepping), so a burst looks the same at any frame rate.
#pragma once

#include <array>
#include <cstdint>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sky::render {

enum class ParticleLook : std::uint8_t { Soft, Spark, Flake, Label };

struct Particle {
  Vec3 origin{0.0f};
  Vec3 velocity{0.0f};
  float gravity = 0.0f;  // units/s² downwards
  float born = 0.0f;  // unscaled game time
  float life = 0.0f;  // seconds; 0 = free slot
  float size0 = 0.1f, size1 = 0.1f;
  float spin = 0.0f;  // radians/s, for flakes
  Color color = Color::white();
  ParticleLook look = ParticleLook::Soft;
  // Flies from `origin` to a point of the screen (fractions of its width
  // and height from the bottom-left) instead of moving by its velocity.
  bool homing = false;
  Vec2 toScreen{0.0f};
};

class ParticlePool {
 public:
  static constexpr std::size_t kCapacity = 1024;

  // `ahead`: the way a flying effect goes along x; `toScreen`: where
  // homing particles fly (fractions of the screen).
  void spawn(Effect effect, Vec3 at, float now, float ahead = 1.0f, Vec2 toScreen = Vec2(0.0f));
  void clear();
  // Live particles at time `now`.
  int liveCount(float now) const;
  const std::array<Particle, kCapacity>& particles() const { return slots_; }
  // The view shake left at `now` (units), from the last poof.
  float shake(float now) const;
  float shakeStart() const { return shakeAt_; }

 private:
  Particle& next();
  std::array<Particle, kCapacity> slots_{};
  std::size_t next_ = 0;
  std::uint32_t seed_ = 0x2545f491u;
  float shakeAt_ = -100.0f;
};

ParticlePool& particlePool();

}  // namespace sky::render
