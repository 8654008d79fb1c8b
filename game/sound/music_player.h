// A scene's background music: a random track at the volume the sound switch
// asks for.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/sound.h"

namespace skyhop {

class MusicPlayer : public sky::Component {
 public:
  static inline sky::Ref<MusicPlayer> instance;

  // Every source the switch turns up or down (mainSource among them).
  std::vector<sky::Ref<sky::SoundSource>> AS;
  std::vector<sky::SoundClip> musics;
  sky::Ref<sky::SoundSource> mainSource;

  void onCreate() override;
  void onStart() override;

  // Applies the stored switch to every source and restarts the music with a
  // freshly drawn track.
  void TurnOnOffVoices();

  static void describe(sky::TypeBuilder<MusicPlayer>& b);
};

}  // namespace skyhop
