// The level's two short effects, played only while the sound switch is on.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/sound.h"

namespace skyhop {

class SoundManager : public sky::Component {
 public:
  static inline sky::Ref<SoundManager> instance;

  sky::Ref<sky::SoundSource> AS;
  sky::SoundClip EarnCoin;
  sky::SoundClip jump;

  void onCreate() override;

  void earnCoinVoice();
  void jumpVoice();

  static void describe(sky::TypeBuilder<SoundManager>& b);
};

}  // namespace skyhop
