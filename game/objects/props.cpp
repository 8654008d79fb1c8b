/*
 * Gives the small props their behaviour. The trigger props act only on the player's tag: they
 * release a block, start a vanishing floor's routine or set the shared gameOver flag. The others
 * turn their own object on each frame, the sway from the clock and the spinners from the frame's
 * length.
 */
#include "game/objects/props.h"

#include <cmath>

#include "game/level/player_manager.h"
#include "game/sound/sound_manager.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace skyhop {

namespace {
bool isPlayer(sky::Collider& c) { return c.object().compareTag(tags::kPlayer); }
}  // namespace

void KinActive::onTriggerEnter(sky::Collider& other) {
  if (!isPlayer(other)) return;
  if (auto* block = KinObje.get()) {
    // Leaving the kinematic state lets physics move the block, which also ends the sway of a
    // Wobble on a child of it.
    if (auto* body = block->get<sky::PhysicsBody>()) body->setKinematic(false);
    SoundManager::play(SoundManager::Cue::kDrop, block->position());
  }
  object().destroy(kRemoveDelay);
}

void FallDownPark::onTriggerEnter(sky::Collider& other) {
  if (!isPlayer(other)) return;
  SoundManager::play(SoundManager::Cue::kCrack, object().position());
  startRoutine(desb());
}

sky::Routine FallDownPark::desb() {
  // The tell: its look (never the collider) shakes harder and pales as
  // the floor is about to go.
  sky::SceneObject* look = object().find("Look");
  sky::ShapeRenderer* shape = look ? look->get<sky::ShapeRenderer>() : nullptr;
  // The first colour is kept so that each frame's tint is worked out from it and does not build up
  // on the last one.
  const sky::Color base = shape ? shape->color : sky::Color::white();
  const float start = sky::gameClock().time();
  // The same deadline as a plain wait of kVanishDelay, to the frame.
  while (look && sky::gameClock().time() < start + kVanishDelay) {
    // Grows from 0 towards 1 over the delay, scaling both shake and tint: near the end a green of
    // 0.8 is down to about 0.56.
    const float k = (sky::gameClock().time() - start) / kVanishDelay;
    const float t = sky::gameClock().time() * 40.0f;
    look->setLocalPosition({std::sin(t) * 0.05f * k, std::sin(t * 1.3f) * 0.02f * k, 0.0f});
    if (shape)
      shape->color = sky::Color::rgba(base.r + (1.0f - base.r) * 0.5f * k, base.g * (1.0f - 0.3f * k),
                                      base.b * (1.0f - 0.5f * k), base.a);
    co_await sky::nextFrame();
  }
  // Without a look the loop above never ran, so the same delay is waited out here.
  if (!look) co_await sky::waitSeconds(kVanishDelay);
  object().destroy();
}

// The angle falls back to 0 once the parent's body is no longer kinematic, so the look hangs
// straight as it drops.
void Wobble::onFrame() {
  const sky::SceneObject* holder = object().parent();
  const auto* body = holder ? holder->get<sky::PhysicsBody>() : nullptr;
  float angle = 0.0f;
  if (body && body->isKinematic) {
    // Turns cycles into radians: at 1.6 Hz one full sway takes 0.625 s.
    const float t = sky::gameClock().time() * frequency * 2.0f * 3.14159265f;
    angle = degrees * std::sin(t);
  }
  object().setLocalRotation(sky::quatFromEulerDeg({0.0f, 0.0f, angle}));
}

// Scaled by frame time: 90 degrees per second over a 0.02 s frame turns it 1.8 degrees.
void Donen::onFrame() { object().rotate({0.0f, hiz * sky::gameClock().deltaTime(), 0.0f}); }

void Vuran::onFrame() { object().rotate({0.0f, hiz * sky::gameClock().deltaTime(), 0.0f}); }

void GameOverLevel::onTriggerEnter(sky::Collider& other) {
  if (!isPlayer(other)) return;
  PlayerManager::gameOver = true;
  sky::logInfo("Losed");
}

}  // namespace skyhop
