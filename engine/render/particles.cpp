/*
 * Starts effects and stores their particles as records in a fixed ring of slots. playEffect(),
 * playEffectToward() and the ParticleEmitter component all end in ParticlePool::spawn(), which
 * stamps each record with a birth time. Nothing steps the particles afterwards: readers derive
 * their state from the record and the current time, so they must use the clock that spawned them.
 * A poof also starts a view shake, which shake() reports until it has died away.
 */
#include "engine/render/particles.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/run_context.h"
#include "engine/core/scene.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace sky {

// Names must match exactly, case included. An unknown name returns false and leaves `out` as it
// was.
bool parseEffect(std::string_view name, Effect& out) {
  static constexpr std::pair<std::string_view, Effect> names[] = {
      {"none", Effect::None},         {"sparkle", Effect::Sparkle},   {"dust", Effect::Dust},
      {"puff", Effect::Puff},         {"burst", Effect::Burst},       {"poof", Effect::Poof},
      {"confetti", Effect::Confetti}, {"fireball", Effect::Fireball}, {"collect", Effect::Collect}};
  for (const auto& [n, e] : names)
    if (n == name) {
      out = e;
      return true;
    }
  return false;
}

// ScenePass draws with the same unscaled time; a different clock here would make particles appear
// unborn or already over.
void playEffect(Effect effect, Vec3 at, float ahead) {
  render::particlePool().spawn(effect, at, gameClock().unscaledTime(), ahead);
}

void playEffectToward(Effect effect, Vec3 at, const SceneObject& uiTarget) {
  // The target's left end (where a label's icon sits), as a share of the
  // canvas, which fills the screen.
  Vec2 share{0.5f, 0.5f};
  // A target without a UiRect, or outside a canvas, leaves the share at the middle of the screen.
  if (const auto* r = uiTarget.get<UiRect>(); r && ui::canvasOf(uiTarget)) {
    const Vec2 mn = r->rectMin(), mx = r->rectMax();
    const float h = mx.y - mn.y;
    // Half a height in from the left, but never past the centre: a 200 x 40 rectangle starting at
    // x = 0 gives 20, a 20 x 40 one gives 10.
    const Vec2 local{std::min(mn.x + h * 0.5f, (mn.x + mx.x) * 0.5f), (mn.y + mx.y) * 0.5f};
    const Vec2 world = ui::Affine2::of(uiTarget.worldMatrix()).apply(local);
    const Vec2 canvas = ui::canvasSizeFor(ui::screen().pixels);
    // The lower bound of 1 keeps a canvas of zero size from causing a division by zero.
    share = ui::worldToCanvas(uiTarget, world) / glm::max(canvas, Vec2(1.0f));
  }
  render::particlePool().spawn(effect, at, gameClock().unscaledTime(), 1.0f, share);
}

void ParticleEmitter::play() {
  if (isActiveAndEnabled()) playEffect(effect, object().position() + offset);
}

void ParticleEmitter::onStart() {
  if (playOnStart) play();
}

void ParticleEmitter::onTriggerEnter(Collider& other) {
  // Without the first test, an empty triggerTag would match colliders whose own tag is empty.
  if (triggerTag.empty() || other.tag() != triggerTag || !enabled()) return;
  playEffect(effect, (atOther ? other.object().position() : object().position()) + offset);
}

namespace render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

// One pool per run: a new run (or test) starts with no particles and no shake.
ParticlePool& particlePool() { return runContext().service<ParticlePool>(); }

// Hands out slots in turn without looking for a free one, so a full pool overwrites its oldest
// entries even if they are alive. 21 confetti bursts take 1008 slots; the next one reuses 32 of
// the first burst's.
Particle& ParticlePool::next() {
  Particle& p = slots_[next_];
  next_ = (next_ + 1) % kCapacity;
  return p;
}

// Zero life marks a slot as free. The write position and the random stream carry on from where
// they were.
void ParticlePool::clear() {
  for (Particle& p : slots_) p.life = 0.0f;
  shakeAt_ = -100.0f;
}

int ParticlePool::liveCount(float now) const {
  int n = 0;
  for (const Particle& p : slots_)
    if (p.life > 0.0f && now >= p.born && now - p.born < p.life) ++n;
  return n;
}

// Falls in a straight line from 0.12 to nothing over 0.35 seconds: 0.06 is left after 0.175. A
// time before the shake's start also gives zero.
float ParticlePool::shake(float now) const {
  const float t = now - shakeAt_;
  if (t < 0.0f || t > 0.35f) return 0.0f;
  return 0.12f * (1.0f - t / 0.35f);
}

// Only the sign of `ahead` counts, zero going to the right, and only Fireball uses it; only
// Collect reads `toScreen`.
void ParticlePool::spawn(Effect effect, Vec3 at, float now, float ahead, Vec2 toScreen) {
  const float dir = ahead < 0.0f ? -1.0f : 1.0f;
  // Its own random stream: effects must not change what the game draws
  // from the seeded source (case results, music).
  auto rnd = [this](float lo, float hi) {
    // Unsigned arithmetic wraps by definition, which this generator relies on. The low bits of
    // such a sequence repeat soonest, so the upper 24 are used, divided by 2^24 to give a fraction
    // below 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / 16777216.0f;
  };
  auto emit = [&](int count, auto&& shape) {
    for (int i = 0; i < count; ++i) {
      Particle& p = next();
      // Resets the slot so that nothing of its last user remains. The shape function sets only
      // what differs from the defaults, but must set a life, since the default of zero means free.
      p = Particle{};
      p.origin = at;
      p.born = now;
      shape(p, i, count);
    }
  };
  switch (effect) {
    case Effect::None: break;
    case Effect::Sparkle:
      emit(12, [&](Particle& p, int i, int n) {
        // Each spark has a 30 degree sector of its own and strays at most 15 degrees into it, so
        // the ring is uneven but has no large gaps.
        const float a = 2.0f * kPi * (static_cast<float>(i) + rnd(0.0f, 0.5f)) / static_cast<float>(n);
        const float v = rnd(1.6f, 2.8f);
        p.velocity = {std::cos(a) * v, std::sin(a) * v, rnd(-0.3f, 0.3f)};
        p.gravity = 2.0f;
        p.life = rnd(0.35f, 0.55f);
        p.size0 = rnd(0.24f, 0.34f);
        p.size1 = 0.0f;
        p.color = i % 3 ? Color::rgba(1.0f, 0.86f, 0.25f) : Color::white();
        p.look = ParticleLook::Spark;
      });
      emit(1, [&](Particle& p, int, int) {
        p.origin.y += 0.4f;
        p.velocity = {0.0f, 1.4f, 0.0f};
        p.life = 0.8f;
        p.size0 = p.size1 = 0.5f;
        p.color = Color::rgba(1.0f, 0.95f, 0.5f);
        p.look = ParticleLook::Label;
      });
      break;
    case Effect::Dust:
      emit(9, [&](Particle& p, int i, int) {
        // Even indices go left and odd ones right: five and four of the nine.
        const float side = i % 2 ? 1.0f : -1.0f;
        p.origin += Vec3{side * rnd(0.05f, 0.25f), 0.05f, rnd(-0.3f, 0.3f)};
        p.velocity = {side * rnd(0.6f, 1.6f), rnd(0.3f, 0.9f), rnd(-0.2f, 0.2f)};
        p.gravity = 1.2f;
        p.life = rnd(0.35f, 0.55f);
        p.size0 = rnd(0.12f, 0.2f);
        p.size1 = p.size0 * 2.2f;
        p.color = Color::rgba(0.85f, 0.8f, 0.7f, 0.8f);
      });
      break;
    case Effect::Puff:
      emit(12, [&](Particle& p, int i, int n) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        // Taking off 0.6 keeps the vertical speed between -1.2 and 0, so the flattened ring sinks
        // and never rises.
        p.velocity = {std::cos(a) * 1.6f, std::sin(a) * 0.6f - 0.6f, std::sin(a) * 1.2f};
        p.life = rnd(0.3f, 0.45f);
        p.size0 = 0.16f;
        p.size1 = 0.36f;
        p.color = Color::rgba(1.0f, 1.0f, 1.0f, 0.85f);
      });
      break;
    case Effect::Burst:
      emit(28, [&](Particle& p, int i, int) {
        const float a = rnd(0.0f, 2.0f * kPi);
        const float r = rnd(0.5f, 2.0f);
        p.origin.y += 2.2f;
        p.velocity = {std::cos(a) * r, rnd(2.0f, 4.5f), std::sin(a) * r * 0.5f};
        p.gravity = 6.0f;
        p.life = rnd(0.7f, 1.0f);
        p.size0 = rnd(0.14f, 0.22f);
        p.size1 = 0.0f;
        static constexpr Color kColors[] = {Color::rgba(1.0f, 0.55f, 0.1f), Color::rgba(1.0f, 0.9f, 0.3f),
                                            Color::rgba(1.0f, 1.0f, 1.0f)};
        p.color = kColors[i % 3];
        p.look = ParticleLook::Spark;
      });
      break;
    case Effect::Poof:
      shakeAt_ = now;
      emit(18, [&](Particle& p, int, int) {
        const float a = rnd(0.0f, 2.0f * kPi), b = rnd(-1.0f, 1.0f);
        // b is a height on the unit sphere and c the radius of the circle at that height. An even
        // choice of b spreads the directions evenly over the sphere, without crowding at the
        // poles.
        const float c = std::sqrt(1.0f - b * b);
        const float v = rnd(0.8f, 1.8f);
        p.origin.y += 0.8f;
        p.velocity = Vec3{c * std::cos(a), b, c * std::sin(a)} * v;
        // Negative gravity makes the puffs drift upwards as they swell.
        p.gravity = -0.5f;
        p.life = rnd(0.45f, 0.7f);
        p.size0 = rnd(0.2f, 0.3f);
        p.size1 = p.size0 * 2.5f;
        p.color = Color::rgba(0.92f, 0.92f, 0.95f, 0.9f);
      });
      break;
    case Effect::Collect:
      // A few gold sparks, one after the other, off to the counter.
      emit(4, [&](Particle& p, int i, int) {
        p.homing = true;
        p.toScreen = toScreen;
        // Births 0.05 seconds apart make a stream: the fourth spark starts at 0.15 and ends at
        // 0.70. Velocity and gravity stay unset because homing replaces them.
        p.born = now + 0.05f * static_cast<float>(i);
        p.life = 0.55f;
        p.size0 = 0.34f - 0.05f * static_cast<float>(i);
        p.size1 = p.size0 * 0.55f;
        p.color = Color::rgba(1.0f, 0.84f, 0.25f, 1.0f);
        p.look = ParticleLook::Spark;
      });
      break;
    case Effect::Confetti:
      emit(48, [&](Particle& p, int i, int) {
        static constexpr Color kColors[] = {Color::rgba(0.95f, 0.25f, 0.3f), Color::rgba(0.2f, 0.6f, 1.0f),
                                            Color::rgba(1.0f, 0.85f, 0.2f), Color::rgba(0.3f, 0.85f, 0.4f),
                                            Color::rgba(0.8f, 0.4f, 1.0f)};
        p.origin.y += 1.2f;
        p.velocity = {rnd(-2.5f, 2.5f), rnd(3.0f, 6.0f), rnd(-1.0f, 1.0f)};
        p.gravity = 5.0f;
        p.life = rnd(1.3f, 1.9f);
        p.size0 = p.size1 = rnd(0.1f, 0.16f);
        // Either direction, at most 9 radians a second; the longest-lived flake can make over two
        // and a half turns.
        p.spin = rnd(-9.0f, 9.0f);
        p.color = kColors[i % 5];
        p.look = ParticleLook::Flake;
      });
      break;
    case Effect::Fireball:
      // A hot core that flies ahead and a trail of sparks that fall behind it.
      emit(10, [&](Particle& p, int i, int) {
        p.velocity = {dir * rnd(7.0f, 8.0f), rnd(-0.3f, 0.3f), rnd(-0.2f, 0.2f)};
        p.life = rnd(0.5f, 0.6f);
        // The first four are the large pale core; the other six are smaller and orange.
        p.size0 = i < 4 ? 0.45f : rnd(0.25f, 0.35f);
        p.size1 = p.size0 * 0.4f;
        p.color = i < 4 ? Color::rgba(1.0f, 0.95f, 0.55f) : Color::rgba(1.0f, 0.5f, 0.1f, 0.9f);
      });
      emit(14, [&](Particle& p, int i, int) {
        // Even the fastest spark trails the core: after 0.3 seconds it is at most 1.95 units
        // ahead, the slowest core particle at least 2.1.
        p.velocity = {dir * rnd(2.5f, 6.5f), rnd(-0.2f, 1.2f), rnd(-0.4f, 0.4f)};
        p.gravity = 3.0f;
        p.life = rnd(0.35f, 0.6f);
        p.size0 = rnd(0.1f, 0.18f);
        p.size1 = 0.0f;
        p.color = i % 2 ? Color::rgba(1.0f, 0.35f, 0.05f) : Color::rgba(1.0f, 0.8f, 0.2f);
        p.look = ParticleLook::Spark;
      });
      break;
  }
}

}  // namespace render
}  // namespace sky
