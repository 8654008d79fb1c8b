// The settings panel's music and effects rows: each press steps its volume
// down (100, 80, 60, 40, 20, 0, then 100 again). The change is heard at once
// and kept in the player's settings file; the sound switch stays the master.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class SoundLevelsPanel : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> MusicState, EffectsState;

  void onStart() override;

  void nextMusicLevel();
  void nextEffectsLevel();

  // The level after `percent` in that cycle.
  static int levelAfter(int percent);
  static void describe(sky::TypeBuilder<SoundLevelsPanel>& b);

 private:
  void show();
};

}  // namespace skyhop
