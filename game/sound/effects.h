// Small sound effects around the rules: a checkpoint reached, a fall, the
// outcome of a level, button presses. Each plays only while the sound
// switch is on.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/sound.h"

namespace skyhop {

bool soundSwitchOn();

// Plays its clip when the character enters this object's trigger; with
// `once`, only the first time (a checkpoint sounds when it is reached).
class TriggerSound : public sky::Component {
 public:
  sky::SoundClip clip;
  bool once = false;
  sky::Ref<sky::SoundSource> source;
  void onTriggerEnter(sky::Collider& other) override;

 private:
  bool played_ = false;
};

// Plays its clip when the scene starts (the win and lose jingles).
class StartSound : public sky::Component {
 public:
  sky::SoundClip clip;
  sky::Ref<sky::SoundSource> source;
  void onStart() override;
};

// Gives every button of the scene a click sound.
class ButtonSounds : public sky::Component {
 public:
  sky::SoundClip clip;
  sky::Ref<sky::SoundSource> source;
  void onStart() override;
};

}  // namespace skyhop
