// The level's effects, played only while the sound switch is on: a star
// and a jump for the runner, and the cues of the level's pieces (a landing,
// a platform setting off, a spinner's arm passing, a floor cracking, a
// block dropping), heard louder the nearer they are to the runner.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/sound.h"

namespace skyhop {

class SoundManager : public sky::Component {
 public:
  static inline sky::Ref<SoundManager> instance;

  sky::Ref<sky::SoundSource> AS;
  sky::SoundClip EarnCoin;
  sky::SoundClip jump;
  // The pieces' cues; a scene that names none stays quiet for them.
  sky::SoundClip land, platformStart, whoosh, crack, drop;
  // Whose distance the cues fade with (the runner); none: heard everywhere.
  sky::Ref<sky::SceneObject> listener;

  enum class Cue { kLand, kPlatformStart, kWhoosh, kCrack, kDrop };
  // Full volume within kNear units of the listener, silent from kFar on.
  static constexpr float kNear = 4.0f;
  static constexpr float kFar = 14.0f;

  void onCreate() override;

  void earnCoinVoice();
  void jumpVoice();
  // Plays the cue made at `where`, if the scene has one.
  static void play(Cue cue, const sky::Vec3& where);
  static float fade(float distance);

  static void describe(sky::TypeBuilder<SoundManager>& b);

 private:
  const sky::SoundClip& clipOf(Cue cue) const;
};

}  // namespace skyhop
