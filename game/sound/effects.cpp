/*
 * Plays single clips on three occasions: a trigger entered, a scene started, a button pressed. All
 * three go through playOn(), which reads the stored switch at the moment of playing, so a change
 * applies to the next sound.
 */
#include "game/sound/effects.h"

#include <vector>

#include "game/state/keys.h"
#include "game/state/tags.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace skyhop {

bool soundSwitchOn() { return sky::progressStore().getInt(keys::kSound) == 1; }

namespace {
void playOn(const sky::Ref<sky::SoundSource>& source, const sky::SoundClip& clip) {
  if (!soundSwitchOn()) return;
  if (auto* s = source.get()) s->playOneShot(clip);
}
}  // namespace

void TriggerSound::onTriggerEnter(sky::Collider& other) {
  if (!other.object().compareTag(tags::kPlayer)) return;
  if (once && played_) return;
  // Marked on the first entry by the player, whether or not the switch lets the clip be heard.
  played_ = true;
  playOn(source, clip);
}

void StartSound::onStart() { playOn(source, clip); }

void ButtonSounds::onStart() {
  std::vector<sky::UiButton*> buttons;
  // Buttons are gathered once, here; one created later gets no click from this component.
  for (sky::SceneObject* root : sky::sceneRoots(object())) root->getAllInChildren(buttons);
  for (sky::UiButton* b : buttons) {
    // The listener holds handles, never raw pointers: the source may go first.
    b->addListener([src = source, c = clip] { playOn(src, c); });
  }
}

}  // namespace skyhop
