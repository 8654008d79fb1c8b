/*
 * Plays short effects through one shared sound source, with the clips held in registered fields.
 * The static play reaches the component through instance, which onCreate sets, so a cue before
 * that is dropped; the coin and jump sounds are ops on the component itself. Each path checks the
 * sound switch and does nothing without a source.
 */
#include "game/sound/sound_manager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {

void SoundManager::describe(sky::TypeBuilder<SoundManager>& b) {
  b.field("AS", &SoundManager::AS)
      .field("EarnCoin", &SoundManager::EarnCoin)
      .field("jump", &SoundManager::jump)
      .field("land", &SoundManager::land)
      .field("platformStart", &SoundManager::platformStart)
      .field("whoosh", &SoundManager::whoosh)
      .field("crack", &SoundManager::crack)
      .field("drop", &SoundManager::drop)
      .optionalField("listener", &SoundManager::listener)
      .op("earnCoinVoice", &SoundManager::earnCoinVoice)
      .op("jumpVoice", &SoundManager::jumpVoice);
}

void SoundManager::onCreate() { instance = this; }

namespace {
// The switch is read at every effect, so a change applies to the next one.
bool soundOn() { return sky::progressStore().getInt(keys::kSound) == 1; }
}  // namespace

void SoundManager::earnCoinVoice() {
  if (!soundOn()) return;
  if (auto* src = AS.get()) src->playOneShot(EarnCoin);
}

void SoundManager::jumpVoice() {
  if (!soundOn()) return;
  if (auto* src = AS.get()) src->playOneShot(jump);
}

const sky::SoundClip& SoundManager::clipOf(Cue cue) const {
  switch (cue) {
    case Cue::kLand: return land;
    case Cue::kPlatformStart: return platformStart;
    case Cue::kWhoosh: return whoosh;
    case Cue::kCrack: return crack;
    // Leaves the switch for the return below, so a value outside the cases also yields drop.
    case Cue::kDrop: break;
  }
  return drop;
}

// Full gain up to kNear, none from kFar on and linear between, so halfway gives 0.5. Relies on
// kFar being greater than kNear.
float SoundManager::fade(float distance) { return std::clamp((kFar - distance) / (kFar - kNear), 0.0f, 1.0f); }

void SoundManager::play(Cue cue, const sky::Vec3& where) {
  SoundManager* sm = instance.get();
  if (!sm || !soundOn()) return;
  const sky::SoundClip& clip = sm->clipOf(cue);
  sky::SoundSource* src = sm->AS.get();
  if (clip.empty() || !src) return;
  // Stays at full gain when no listener is set.
  float gain = 1.0f;
  // Depth does not count: the pieces stand in a row along the path.
  if (const sky::SceneObject* ear = sm->listener.get()) {
    const sky::Vec3 d = where - ear->position();
    gain = fade(glm::length(glm::vec2(d.x, d.y)));
  }
  if (gain > 0.0f) src->playOneShot(clip, gain);
}

}  // namespace skyhop
