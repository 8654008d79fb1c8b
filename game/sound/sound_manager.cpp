#include "game/sound/sound_manager.h"

#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {

void SoundManager::describe(sky::TypeBuilder<SoundManager>& b) {
  b.field("AS", &SoundManager::AS)
      .field("EarnCoin", &SoundManager::EarnCoin)
      .field("jump", &SoundManager::jump)
      .op("earnCoinVoice", &SoundManager::earnCoinVoice).op("jumpVoice", &SoundManager::jumpVoice);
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

}  // namespace skyhop
