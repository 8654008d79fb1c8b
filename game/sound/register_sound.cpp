/*
 * Fills the type registry with the sound components: three go through sky::registerComponent, and
 * the small effect classes have their fields listed here.
 */
#include "game/sound/register_sound.h"

#include "game/sound/effects.h"
#include "game/sound/music_player.h"
#include "game/sound/sound_levels_panel.h"
#include "game/sound/sound_manager.h"
#include "game/sound/spin_whoosh.h"

namespace skyhop {

void registerSoundTypes(sky::TypeRegistry& r) {
  sky::registerComponent<MusicPlayer>(r, "MusicPlayer");
  sky::registerComponent<SoundManager>(r, "SoundManager");
  sky::registerComponent<SoundLevelsPanel>(r, "SoundLevelsPanel");
  // The private played_ flag is not registered: it is state of the running scene, and starts out
  // false for each new component.
  r.component<TriggerSound>("TriggerSound")
      .field("clip", &TriggerSound::clip)
      .field("once", &TriggerSound::once)
      .field("source", &TriggerSound::source);
  r.component<SpinWhoosh>("SpinWhoosh");
  r.component<StartSound>("StartSound").field("clip", &StartSound::clip).field("source", &StartSound::source);
  r.component<ButtonSounds>("ButtonSounds").field("clip", &ButtonSounds::clip).field("source", &ButtonSounds::source);
}

}  // namespace skyhop
