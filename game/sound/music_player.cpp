#include "game/sound/music_player.h"

#include "game/state/keys.h"
#include "platform/random.h"
#include "platform/store.h"

namespace skyhop {

void MusicPlayer::describe(sky::TypeBuilder<MusicPlayer>& b) {
  b.field("AS", &MusicPlayer::AS)
      .field("musics", &MusicPlayer::musics)
      .field("mainSource", &MusicPlayer::mainSource)
      .op("TurnOnOffVoices", &MusicPlayer::TurnOnOffVoices);
}

void MusicPlayer::onCreate() { instance = this; }

void MusicPlayer::onStart() { TurnOnOffVoices(); }

void MusicPlayer::TurnOnOffVoices() {
  // Anything but 1 is off: a hand-edited value must not leave the sources
  // at whatever volume the scene gave them.
  const float volume = sky::progressStore().getInt(keys::kSound) == 1 ? 1.0f : 0.0f;
  for (const auto& ref : AS)
    if (auto* s = ref.get()) s->setVolume(volume);
  // Silenced or not, a fresh track starts, so turning sound on later is
  // heard at once. No tracks: nothing to start.
  if (musics.empty()) return;
  auto* main = mainSource.get();
  if (!main) return;
  const int pick = sky::randomSource().range(0, static_cast<int>(musics.size()));
  main->clip = musics[static_cast<std::size_t>(pick)];
  main->play();
}

}  // namespace skyhop
