/*
 * Shows the music and effects volumes as text and steps them on request. Each press reads the
 * levels from the sound mix, changes one, writes them back and redraws both labels, so the panel
 * keeps no copy of its own.
 */
#include "game/sound/sound_levels_panel.h"

#include <string>

#include "platform/color.h"
#include "platform/sound.h"

namespace skyhop {
namespace {

void showLevel(const sky::Ref<sky::TextLabel>& ref, int percent) {
  if (auto* label = ref.get()) {
    label->text = percent == 0 ? "OFF" : std::to_string(percent) + " %";
    label->color = percent == 0 ? sky::Color::red() : sky::Color::white();
  }
}

}  // namespace

// Picks the highest step below the given level: 100 gives 80, 70 gives 60 and 20 gives 0. Zero or
// less starts over at 100.
int SoundLevelsPanel::levelAfter(int percent) {
  if (percent <= 0) return 100;
  // A hand-edited level joins the cycle at the next step down.
  for (int l = 80; l > 0; l -= 20)
    if (l < percent) return l;
  return 0;
}

void SoundLevelsPanel::describe(sky::TypeBuilder<SoundLevelsPanel>& b) {
  using P = SoundLevelsPanel;
  b.field("MusicState", &P::MusicState)
      .field("EffectsState", &P::EffectsState)
      .op("nextMusicLevel", &P::nextMusicLevel)
      .op("nextEffectsLevel", &P::nextEffectsLevel);
}

void SoundLevelsPanel::onStart() { show(); }

void SoundLevelsPanel::show() {
  const sky::SoundLevels l = sky::soundMix().levels();
  showLevel(MusicState, l.music);
  showLevel(EffectsState, l.effects);
}

void SoundLevelsPanel::nextMusicLevel() {
  // Fetches both levels, so that writing them back leaves the effects volume as it was.
  sky::SoundLevels l = sky::soundMix().levels();
  l.music = levelAfter(l.music);
  sky::soundMix().setLevels(l);
  show();
}

void SoundLevelsPanel::nextEffectsLevel() {
  sky::SoundLevels l = sky::soundMix().levels();
  l.effects = levelAfter(l.effects);
  sky::soundMix().setLevels(l);
  show();
}

}  // namespace skyhop
